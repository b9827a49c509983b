#pragma once
// The person's answers for the core: confirmation boxes and input boxes shown over a window.
#include <QPointer>
#include <QWidget>

#include "platform/UUserPrompt.h"

namespace verrandel::ui {

class TGuiUserPrompt : public IUserPrompt {
public:
    // `parent` is not owned; the boxes are centred over it while it lives.
    explicit TGuiUserPrompt(QWidget* parent = nullptr) : FParent(parent) {}

    bool Confirm(const std::string& text) override;
    bool InputText(const std::string& caption, const std::string& prompt, std::string& value) override;

private:
    QPointer<QWidget> FParent;
};

}  // namespace verrandel::ui
