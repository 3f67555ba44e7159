/*
 * Walks the waiting files of ProcessIn, passes over those that are not stacks and splits the rest
 * page by page. A stack that fails or is reached after a stop request goes into the returned list.
 */
#include "window/SplitStacks.h"

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "imaging/StackPages.h"
#include "recognition/StackSplit.h"
#include "window/Workbench.h"

namespace tallyfox {

std::vector<std::string> SplitStacks(Workbench& bench) {
    std::vector<std::string> leftAlone;
    for (const std::string& name : WaitingFiles(bench.folders.ProcessIn)) {
        const StackKind kind = StackKindOf(bench.folders.ProcessIn / PathFromUtf8(name));
        if (kind == StackKind::None) continue;
        // Tested after the kind, so ordinary files never enter the list. The loop runs on instead
        // of breaking, because each remaining stack must still be named.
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
