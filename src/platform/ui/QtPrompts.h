#pragma once
// The program's prompts: Qt message boxes, file dialogs and print dialogs.
#include "platform/ui/Prompts.h"

namespace platform::ui {

class QtPrompts final : public Prompts {
public:
    int messageBox(const MessageBoxRequest& request) override;
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request) override;
    std::optional<PrintDialogAnswer> printDialog(const PrintDialogRequest& request) override;
    int showModal(QWidget* window) override;
};

} // namespace platform::ui
