#pragma once
// Filled forms for recognition tests and benchmarks: a generated blank form (FormGenerator.h) with
// marks drawn into chosen boxes, optionally moved on the page as a scanner would, and the profile
// record that detection would make of the blank form.
#include <cstdint>
#include <string>
#include <vector>

#include "profiles/Profile.h"
#include "support/FormGenerator.h"

namespace tallyfox::test {

enum class MarkStyle { Cross, Tick, Fill };

// The profile of a blank form: its expected boxes in order, named "Un-named-1" ..., Perimeter set.
Profile ProfileFromForm(const GeneratedForm& form, const std::string& name, int dpi, bool active = true);

// A copy of `blank` with a mark in every box whose flag is set (missing flags: no mark), then the
// whole page moved `right` columns to the right and `down` rows down (ink pushed off the page is lost).
GeneratedForm FillForm(const GeneratedForm& blank, const std::vector<bool>& marks, MarkStyle style = MarkStyle::Cross,
                       int right = 0, int down = 0);

// About `share` of `count` flags set, pseudo-randomly from `seed`.
std::vector<bool> MarkPattern(size_t count, unsigned seed, double share = 0.4);

}  // namespace tallyfox::test
