#pragma once
// One job makes one group of files (an atlas, a song, the fonts...). Jobs
// run in parallel; a job whose sources and generator are unchanged since the
// last run is skipped and its earlier outputs are kept.
#include <functional>
#include <string>
#include <vector>

#include "Pack.hpp"

namespace content {

struct Job {
    std::string name;
    std::vector<std::string> sources;  // files relative to the content folder (or absolute)
    std::function<void(JobContext&)> run;
    int weight = 1;  // heavier jobs start first
};

void addFontJobs(std::vector<Job>& jobs);
void addNoteJobs(std::vector<Job>& jobs);
void addUiJobs(std::vector<Job>& jobs);
void addEditorUiJobs(std::vector<Job>& jobs);
void addSoundJobs(std::vector<Job>& jobs);
void addCharacterJobs(std::vector<Job>& jobs, const std::string& contentDir);
void addStageJobs(std::vector<Job>& jobs, const std::string& contentDir);
void addSongJobs(std::vector<Job>& jobs, const std::string& contentDir);
void addDataJobs(std::vector<Job>& jobs, const std::string& contentDir);
void addDialogueJobs(std::vector<Job>& jobs, const std::string& contentDir);
// Cut-scene videos need Debian's ffmpeg; without it they are left out (and say so).
void addVideoJobs(std::vector<Job>& jobs, const std::string& contentDir);

}  // namespace content
