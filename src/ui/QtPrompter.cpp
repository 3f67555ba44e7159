/*
 * Asks a question or shows a message in a modal QMessageBox and translates between the core's
 * enums and Qt's. Show builds a new box for each call and blocks in exec until the user answers.
 * The parent is held in a QPointer, so once that window is destroyed the box opens without a
 * parent.
 */
#include "ui/QtPrompter.h"

#include <QMessageBox>

namespace tallyfox {

PromptAnswer QtPrompter::Show(const std::string& text, const std::string& title, PromptButtons buttons,
                              PromptIcon icon) {
    QMessageBox box(parent_);
    box.setText(QString::fromStdString(text));
    // An empty title stays empty: some messages are meant to show no caption.
    box.setWindowTitle(title.empty() ? QStringLiteral(" ") : QString::fromStdString(title));
    switch (icon) {
        case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
        case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
        case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case PromptButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return PromptAnswer::Yes;
        case QMessageBox::No: return PromptAnswer::No;
        case QMessageBox::Ok: return PromptAnswer::Ok;
        // Cancel arrives here, as does any result without a case of its own. A box that offered
        // only Ok answers Ok however it was closed, so its callers never see a Cancel they did not
        // offer.
        default: return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
}

}  // namespace tallyfox
