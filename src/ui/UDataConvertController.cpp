/*
 * Holds the shared helpers and the base behaviour of the wizard's views and controllers: finding
 * controls by name, filling combos, message boxes, a scoped wait cursor, suspending a view's
 * signals, and the controller's recursive load, save and validate passes. Init connects the view's
 * Changed signal to ViewChanged, which copies the screen into the options, refreshes them and
 * calls the owner's callback. Loading runs parent first with the view's signals blocked, saving
 * runs sub-controllers first, and validation stops at the first false. Failures while loading or
 * saving are logged with the class name and raised again as a generic session error.
 */
#include "ui/UDataConvertController.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>

#include "app/UGlobals.h"
#include "app/ULog.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "platform/UStrUtils.h"
#include "session/UDataConvertModel.h"

namespace verrandel::ui {

QWidget* FindControlWidget(QWidget* page, const char* name, bool required) {
    // A null page finds nothing, so a required control then raises the error with an empty page
    // name.
    QWidget* found = page == nullptr ? nullptr : page->findChild<QWidget*>(QString::fromLatin1(name));
    if (found == nullptr && required) {
        throw EVerrandelError("Can not find '" + std::string(name) + "' in '" +
                              (page == nullptr ? std::string() : page->objectName().toStdString()) + "'");
    }
    return found;
}

TDBDictionary* ConnectedDictionary(bool source) {
    // The flag picks the global source or target factory; a missing factory, a missing connection
    // and a closed one all give nullptr, which callers treat as an empty list.
    TDBObjectFactory* factory = source ? GSourceDBObjectFactory : GDestDBObjectFactory;
    if (factory == nullptr || factory->GetConnection() == nullptr || !factory->GetConnection()->Connected()) {
        return nullptr;
    }
    return factory->GetDictionary();
}

void FillComboItems(QComboBox* combo, const std::vector<std::string>& items, const std::string& selected) {
    combo->clear();
    for (const auto& item : items) {
        combo->addItem(QString::fromStdString(item));
    }
    // MatchFixedString compares without letter case: items {"dbo", "sales"} with selected "DBO"
    // choose index 0.
    const int found = combo->findText(QString::fromStdString(selected), Qt::MatchFixedString);
    if (found >= 0) {
        combo->setCurrentIndex(found);
        return;
    }
    // Index -1 clears the choice, so a value that is not in the list stays visible only in an
    // editable combo.
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) {
        combo->setEditText(QString::fromStdString(selected));
    }
}

std::string ComboText(const QComboBox* combo) {
    // A null combo reads as an empty string, which validation treats as not filled in.
    return combo == nullptr ? std::string() : Trim(combo->currentText().toStdString());
}

bool FailValidation(QWidget* control, const std::string& message) {
    ShowWizardMessage(control->window(), message);
    control->setFocus();
    return false;
}

void ShowWizardMessage(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.exec();
}

bool AskWizardQuestion(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

TWaitCursor::TWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
    QApplication::restoreOverrideCursor();
}

TDataConvertView::~TDataConvertView() = default;

std::string TDataConvertView::EventOwnerName(const QObject* control) {
    // An unnamed line edit inside the combo "cbbDestTable" is recorded as "cbbDestTable".
    if (control->objectName().isEmpty() && control->parent() != nullptr) {
        return control->parent()->objectName().toStdString();
    }
    return control->objectName().toStdString();
}

void TDataConvertView::AddWiredControl(QObject* control) {
    // A control wired for several signals is kept once, so suspending and resuming touch it once;
    // its event names are still all recorded.
    for (const auto& known : FControls) {
        if (known == control) {
            return;
        }
    }
    FControls.emplace_back(control);
}

void TDataConvertView::SuspendEvents() {
    // Only the outermost call blocks: at depth 0 the post-increment returns 0 and blocks; a nested
    // call sees 1 and returns.
    if (FSuspendDepth++ > 0) {
        return;
    }
    FWasBlocked.assign(FControls.size(), false);
    for (size_t i = 0; i < FControls.size(); ++i) {
        if (FControls[i] != nullptr) {
            // blockSignals returns the earlier state, which is kept so that resuming leaves an
            // already blocked control blocked.
            FWasBlocked[i] = FControls[i]->blockSignals(true);
        }
    }
}

void TDataConvertView::ResumeEvents() {
    // A resume at depth 0 is ignored; only the call that brings the depth back to 0 restores the
    // states.
    if (FSuspendDepth == 0 || --FSuspendDepth > 0) {
        return;
    }
    // Bounded by both sizes because a control wired during a suspension has no saved state.
    for (size_t i = 0; i < FControls.size() && i < FWasBlocked.size(); ++i) {
        if (FControls[i] != nullptr) {
            FControls[i]->blockSignals(FWasBlocked[i]);
        }
    }
}

TDataConvertController::~TDataConvertController() {
    // The lambda captures this; disconnecting first stops the view, destroyed later with the
    // members, from calling back into the controller.
    QObject::disconnect(FViewConnection);
}

void TDataConvertController::InitUIForSubControllers() {
    // The base version only fits a controller with no sub-controllers; one that adds them and
    // keeps this version fails here at Init.
    if (!FSubControllers.empty()) {
        throw EVerrandelError("Should inherited InitUIForSubControllers for " + ClassName());
    }
}

void TDataConvertController::Init(TUIPackage* package) {
    FPackage = package;
    CreateView();
    if (FView != nullptr) {
        FViewConnection = QObject::connect(FView.get(), &TDataConvertView::Changed, [this] { ViewChanged(); });
    }
    InitUIForSubControllers();
}

void TDataConvertController::ViewChanged() {
    // Runs from a control's signal: a failure (a table that cannot be read) is shown, never
    // thrown into the event loop.
    try {
        SaveToOptions();
        // Options are refreshed only when someone listens for the change.
        if (FOnChange) {
            if (FOptions != nullptr) {
                TWaitCursor wait;
                FOptions->Refresh();
            }
            FOnChange();
        }
    } catch (const std::exception& e) {
        ShowWizardMessage(FPackage == nullptr ? nullptr : FPackage->Page(), e.what());
    }
}

void TDataConvertController::NotifyChange() {
    if (FOnChange) {
        FOnChange();
    }
}

void TDataConvertController::CommitPendingEdits() {
    for (auto& sub : FSubControllers) {
        sub->CommitPendingEdits();
    }
}

void TDataConvertController::LoadSessionOptions() {
    try {
        {
            // The scope ends before the sub-controllers load; without it, filling the controls
            // would emit Changed and save a half-filled screen back into the options.
            TViewEventsSuspension suspended(FView.get());
            LoadFromOptions();
        }
        for (auto& sub : FSubControllers) {
            sub->LoadSessionOptions();
        }
    } catch (const std::exception& e) {
        TLog::Global().Error("Class: " + ClassName() + ".LoadSessionOptions, " + e.what());
        throw EVerrandelError("Can not load session");
    }
}

void TDataConvertController::SaveSessionOptions() {
    try {
        // Sub-controllers save first, then this controller's own screen.
        for (auto& sub : FSubControllers) {
            sub->SaveSessionOptions();
        }
        SaveToOptions();
    } catch (const std::exception& e) {
        TLog::Global().Error("Class: " + ClassName() + ".SaveSessionOptions, " + e.what());
        throw EVerrandelError("Can not save session");
    }
}

bool TDataConvertController::ValidateAll() {
    if (FView != nullptr && !FView->Validate()) {
        return false;
    }
    if (!Validate()) {
        return false;
    }
    for (auto& sub : FSubControllers) {
        if (!sub->ValidateAll()) {
            return false;
        }
    }
    return true;
}

}  // namespace verrandel::ui
