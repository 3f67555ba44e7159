#pragma once
// The recognition procedures on the workbench: classifying the current page, giving the winner's
// boxes their offsets, measuring its marks and writing its result, and reporting a batch worker's
// analysis of a page. The stages they call (ClassifyEitherWayUp, InterpolateShifts, MeasureMarks,
// ResultTextFor, AnalysePage) need only a page and profiles; these report, log and update the
// window state.
#include <cstdint>
#include <string>
#include <vector>

#include "recognition/ClassifyImage.h"
#include "recognition/ExtractData.h"
#include "recognition/PageAnalysis.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

struct Workbench;

// Logs a classification's line (also on the status line) and returns its index.
int16_t ApplyClassification(Workbench& bench, const Classification& outcome);

// The labelled procedure: classifies bench.page against bench.Profiles into bench.ProfileMatch,
// logs the outcome and returns the winner's index or -1. A failure is reported as
// "ClassifyImage: " + description and gives -1.
int16_t ClassifyImage(Workbench& bench);

// InterpolateShifts on bench.ProfileMatch for the profile at `index` (no entry: nothing happens).
void InterpolateShifts(Workbench& bench, int16_t index);

// Writes the result of the profile at `index` for bench.CurrentImagePath from measured marks: box
// table and view (display on), result file, open result document and ReviewMarks. `resultText`,
// when given, is the file's text already built by ResultTextFor from the same profile, table entry,
// name and marks; otherwise it is built here. `turned`: the marks were measured on the page turned
// upside down (bench.page holds that ink); a window then shows a turned copy ("temp2.tif" in Temp).
// `staged`, when it holds that text already stored for the same result file, is committed instead
// of writing the file again. Throws Failure; ExtractData reports it.
void ApplyExtraction(Workbench& bench, int16_t index, const std::vector<BoxMark>& marks,
                     const std::string* resultText = nullptr, bool turned = false, StagedResult* staged = nullptr);

// The labelled procedure: measures the current page against the profile at `index` (subtracting its
// blank form, or logging that it cannot be read) and applies it; `turned` as for ApplyExtraction.
// A failure is reported as "ExtractData: " + description.
void ExtractData(Workbench& bench, int16_t index, bool turned = false);

// Whether the box table and the view are drawn into: DisplayDuringProcess or ReviewMode.
bool DisplayIsOn(const Workbench& bench);

// Reports an analysis on the workbench as ClassifyImage, InterpolateShifts and ExtractData would
// have: the table, the log line, the result file, the open document and ReviewMarks; a page read
// turned has its ink matrix and the copy the view shows turned as well. Returns the
// classified index or -1. Throws Failure when the offsets could not be interpolated, and the
// StorageFailure when the result file cannot be stored (the run ends on both). A failure reported
// as "ClassifyImage: " or "ExtractData: " is also put into `failure` when one is given. `staged`:
// the analysis's result text stored ahead (see ApplyExtraction).
int16_t ApplyPageAnalysis(Workbench& bench, PageAnalysis& analysis, std::string* failure = nullptr,
                          StagedResult* staged = nullptr);

}  // namespace tallyfox
