// Fuzzes the profile file: the input is a profile (".Tfp") in the Profiles folder. The profile list
// is built from it, it is opened for editing and saved again, and a batch run classifies a sample
// form against it and writes its result. A profile that cannot be read is reported; a crash, a
// sanitizer report, an escaped exception, a hang or a run out of memory is a finding.
#include <cstddef>
#include <cstdint>

#include "FuzzBench.h"
#include "profiles/ProfileStore.h"
#include "window/Process.h"
#include "window/ProfileProcedures.h"

using namespace tallyfox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzBench fuzzBench("profile");
    Workbench& bench = fuzzBench.Fresh();
    fuzz::EmptyFolder(bench.folders.Profiles);
    const std::filesystem::path profile = bench.folders.Profiles / "Fuzzed.Tfp";
    fuzz::WriteBytes(profile, data, size);
    std::filesystem::copy_file(fuzz::Sample("filled/survey-01.tif"), bench.folders.ProcessIn / "survey-01.tif");

    LoadProfiles(bench);
    bench.OpenProfile.FilePath = profile;
    if (LoadProfile(bench) && ProfileIsOpen(bench)) {
        bench.OpenProfile.Modified = true;
        bench.chkActive.SetChecked(true);  // saved active, so that the run below uses it
        SaveProfile(bench);
    }
    LoadProfiles(bench);
    Process(bench);
    return 0;
}
