#pragma once
// Shows the core's messages and questions as real message boxes, parented to a window.
#include <QPointer>
#include <QWidget>

#include "app/Prompter.h"

namespace tallyfox {

class QtPrompter final : public Prompter {
public:
    PromptAnswer Show(const std::string& text, const std::string& title, PromptButtons buttons,
                      PromptIcon icon) override;
    void SetParent(QWidget* parent) { parent_ = parent; }

private:
    QPointer<QWidget> parent_;
};

}  // namespace tallyfox
