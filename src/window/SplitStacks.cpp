#include "window/SplitStacks.h"

#include <exception>

#include "app/Failure.h"
#include "app/ParallelFor.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "imaging/StackPages.h"
#include "recognition/StackSplit.h"
#include "window/Workbench.h"

namespace tallyfox {

std::vector<std::string> SplitStacks(Workbench& bench, std::size_t threads) {
    std::vector<std::string> leftAlone;
    const std::vector<std::string> names = WaitingFiles(bench.folders.ProcessIn);
    // Telling stacks from pages opens every file: that is done for all files at once, in
    // parallel, and what it finds is taken in file order below, as if each were looked at in turn.
    std::vector<StackKind> kinds(names.size(), StackKind::None);
    std::vector<std::exception_ptr> failures(names.size());
    ParallelFor(names.size(), threads, [&](std::size_t i) {
        try {
            kinds[i] = StackKindOf(bench.folders.ProcessIn / PathFromUtf8(names[i]));
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (failures[i]) std::rethrow_exception(failures[i]);
        const StackKind kind = kinds[i];
        if (kind == StackKind::None) continue;
        if (bench.StopRequested) {
            leftAlone.push_back(name);
            continue;
        }
        bench.statusBar.SetText(PanelKey::Message, name);
        try {
            const std::vector<std::string> pages = SplitStack(bench.folders, name, kind, bench.ProcessEvents);
            bench.log.WriteProcessLog(SplitLogLine(name, pages), true);
        } catch (...) {
            leftAlone.push_back(name);
            ReportFailure(bench.prompter, bench.log, LogKind::Process, "SplitStack", DescribeCurrentException());
        }
        if (bench.ProcessEvents) bench.ProcessEvents();
    }
    return leftAlone;
}

}  // namespace tallyfox
