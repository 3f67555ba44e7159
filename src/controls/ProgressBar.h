#pragma once
// The progress bar ProgressBar1 as the core sees it: minimum, maximum and value. The window
// renders it; tests read it back.
#include <functional>

namespace tallyfox {

class ProgressBarModel {
public:
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    int Value() const { return value_; }
    void SetMaximum(int max) { max_ = max; Changed(); }
    void SetMinimum(int min) { min_ = min; Changed(); }
    void SetValue(int value) { value_ = value; Changed(); }
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
    void Changed() { if (onChanged_) onChanged_(); }
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    std::function<void()> onChanged_;
};

}  // namespace tallyfox
