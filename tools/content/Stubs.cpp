/*
 * Defines three job-adding functions with empty bodies: calling them leaves the list unchanged.
 */
#include "Jobs.hpp"
namespace content {
void addSoundJobs(std::vector<Job>&) {}
void addStageJobs(std::vector<Job>&, const std::string&) {}
void addDataJobs(std::vector<Job>&, const std::string&) {}
}
