// Fonts come from Debian's DejaVu package, copied under the names the game loads.
#include "Jobs.hpp"

namespace content {

// Queues a single job that copies every font and its licence text when it runs.
void addFontJobs(std::vector<Job>& jobs) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    struct Copy {
        const char* from;
        const char* to;
    };
    // Static, so the job's lambda can still read the table after this function has returned; dir
    // is a local and is captured by copy instead.
    static const Copy copies[] = {
        {"DejaVuSansMono.ttf", "assets/fonts/vcr.ttf"},
        {"DejaVuSans-Bold.ttf", "assets/fonts/pixel.otf"},
        {"DejaVuSansMono-Bold.ttf", "flixel/fonts/nokiafc22.ttf"},
        {"DejaVuSans.ttf", "flixel/fonts/monsterrat.ttf"},
    };
    Job job;
    job.name = "fonts";
    for (const Copy& c : copies) job.sources.push_back(dir + c.from);
    // The licence counts as a source too, so a change to it makes the job run again just as a
    // changed font does.
    job.sources.push_back("/usr/share/doc/fonts-dejavu-core/copyright");
    job.run = [dir](JobContext& ctx) {
        for (const Copy& c : copies) ctx.writeLoose(c.to, readFileBytes(dir + c.from), "FONT");
        auto licence = readFileBytes("/usr/share/doc/fonts-dejavu-core/copyright");
        ctx.writeLoose("assets/fonts/LICENSE-DejaVu.txt", licence, "TEXT");
        ctx.writeLoose("flixel/fonts/LICENSE-DejaVu.txt", licence, "TEXT");
    };
    jobs.push_back(job);
}

}  // namespace content
