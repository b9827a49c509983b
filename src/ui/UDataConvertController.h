#pragma once
// The roles every area of a conversion wizard is built from:
// - a UI package finds the controls of its area in a step page by object name, so one controller
//   serves every page that holds controls of the expected names;
// - a view wires the controls' signals, shows the area's display logic and validates the screen;
//   it can suspend the signals it wired while options are written onto the controls;
// - a controller copies its options object onto the screen and back, owns its view and its
//   sub-controllers, and tells its owner when the user changed something.
// Everything here lives on the GUI thread.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/UErrors.h"

class QComboBox;

namespace verrandel {
class TDataConvertModel;
class TDBDictionary;
class TDestSetOptions;
class TSourceSetOptions;
}

namespace verrandel::ui {

// Finds the child of `page` with that object name and type. A required control that is missing
// raises "Can not find '<name>' in '<page name>'"; an optional one gives nullptr.
QWidget* FindControlWidget(QWidget* page, const char* name, bool required);
template <class T>
T* FindControl(QWidget* page, const char* name, bool required = true) {
    QWidget* widget = FindControlWidget(page, name, required);
    T* typed = qobject_cast<T*>(widget);
    if (widget != nullptr && typed == nullptr) {
        throw EVerrandelError("Can not find '" + std::string(name) + "' in '" +
                              page->objectName().toStdString() + "'");
    }
    return typed;
}

// The dictionary of the source or target side while its connection is open, else nullptr.
TDBDictionary* ConnectedDictionary(bool source);

// Helpers of the step views.
// The list becomes items; the entry equal to selected (letter case ignored) is chosen, else an
// editable combo shows selected as typed text and a fixed one chooses nothing.
void FillComboItems(QComboBox* combo, const std::vector<std::string>& items, const std::string& selected);
// The combo's text, trimmed.
std::string ComboText(const QComboBox* combo);
// A failed check: the message over the control's window, then the focus on the control; false.
bool FailValidation(QWidget* control, const std::string& message);

// A message box with the text over `parent` (the wizard's validation and run messages).
void ShowWizardMessage(QWidget* parent, const std::string& text);
// A Yes/No question; true for Yes.
bool AskWizardQuestion(QWidget* parent, const std::string& text);

// The wait cursor while it lives.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

class TUIPackage {
public:
    virtual ~TUIPackage() = default;
    virtual std::string ClassName() const = 0;
    // Finds the package's controls in the page; raises the "Can not find" error for a missing
    // required control.
    virtual void Bind(QWidget* page) = 0;
    QWidget* Page() const { return FPage; }

protected:
    QPointer<QWidget> FPage;
};

// The package of one area of a session (source, destination, field map, ...). An area without
// controls in a wizard uses this class itself: binding finds nothing.
class TPartUIPackage : public TUIPackage {
public:
    std::string ClassName() const override { return "TPartUIPackage"; }
    void Bind(QWidget* page) override { FPage = page; }
};

// The controls of one area, their signal wiring and the area's validation.
class TDataConvertView : public QObject {
    Q_OBJECT
public:
    ~TDataConvertView() override;

    // Checks the screen; shows its own message and focuses the failing control when false.
    virtual bool Validate() { return true; }

    // Blocks every signal this view wired (filling the screen then triggers no change handling);
    // Resume unblocks them. Nested calls balance.
    void SuspendEvents();
    void ResumeEvents();
    // "control.event" for every wiring, in the order it was made.
    const std::vector<std::string>& WiredEvents() const { return FEventNames; }

signals:
    // The user changed something the options hold.
    void Changed();

protected:
    // Connects a control's signal and records "<control name>.<event>".
    template <class Sender, class Signal, class Slot>
    void Wire(Sender* control, Signal signal, Slot slot, const char* eventName) {
        if (control == nullptr) {
            return;
        }
        connect(control, signal, this, slot);
        FEventNames.push_back(EventOwnerName(control) + "." + eventName);
        AddWiredControl(control);
    }
    void AddWiredControl(QObject* control);
    // The control's name; an unnamed part of a control (a combo box's line edit) goes by its
    // owner's name.
    static std::string EventOwnerName(const QObject* control);

private:
    std::vector<QPointer<QObject>> FControls;
    std::vector<std::string> FEventNames;
    std::vector<bool> FWasBlocked;
    int FSuspendDepth = 0;
};

// Suspends a view's signals for a scope.
class TViewEventsSuspension {
public:
    explicit TViewEventsSuspension(TDataConvertView* view) : FView(view) {
        if (FView != nullptr) {
            FView->SuspendEvents();
        }
    }
    ~TViewEventsSuspension() {
        if (FView != nullptr) {
            FView->ResumeEvents();
        }
    }
    TViewEventsSuspension(const TViewEventsSuspension&) = delete;
    TViewEventsSuspension& operator=(const TViewEventsSuspension&) = delete;

private:
    TDataConvertView* FView;
};

class TDataConvertController {
public:
    using TOnChange = std::function<void()>;

    TDataConvertController() = default;
    virtual ~TDataConvertController();
    TDataConvertController(const TDataConvertController&) = delete;
    TDataConvertController& operator=(const TDataConvertController&) = delete;

    virtual std::string ClassName() const = 0;

    // Screen to options; nothing here.
    virtual void SaveToOptions() {}
    // Options to screen; nothing here.
    virtual void LoadFromOptions() {}
    // Creates the view over the package's controls; nothing here.
    virtual void CreateView() {}
    // Gives the sub-controllers their packages; a controller with sub-controllers must override
    // it, else "Should inherited InitUIForSubControllers for <class>".
    virtual void InitUIForSubControllers();
    virtual bool Validate() { return true; }
    // Keeps the options object (not owned).
    virtual void SetOptions(TDataConvertModel* options) { FOptions = options; }

    // What the wizard tells a controller besides its own options. The session's two sides (not
    // owned), for controllers that read one side and write the other; nothing here.
    virtual void SetSides(TSourceSetOptions* /*source*/, TDestSetOptions* /*dest*/) {}
    // The source side changed (new columns, another table); nothing here.
    virtual void SourceChanged() {}
    // The destination side changed (another table); nothing here.
    virtual void DestChanged() {}
    // The field map changed; nothing here.
    virtual void FieldMapChanged() {}
    // A run of the session ended; nothing here.
    virtual void RunEnded() {}

    // Stores the package (not owned), creates the view, routes its change signal to ViewChanged
    // and initialises the sub-controllers.
    void Init(TUIPackage* package);
    // SaveToOptions; then, with an on-change callback, the options' Refresh and the callback.
    void ViewChanged();
    // Own LoadFromOptions, then every sub-controller's. Failures are logged and raise
    // "Can not load session".
    void LoadSessionOptions();
    // Every sub-controller's SaveSessionOptions, then own SaveToOptions. Failures are logged and
    // raise "Can not save session".
    void SaveSessionOptions();
    // The view's Validate, own Validate, then every sub-controller's ValidateAll; stops at the
    // first false.
    bool ValidateAll();

    // Tells the owner, without saving or refreshing (a sub-controller's change handled here).
    void NotifyChange();
    // Edits that are taken only on demand (a query text) are taken now and reported as a
    // change; here: the sub-controllers'.
    virtual void CommitPendingEdits();

    void SetOnChange(TOnChange onChange) { FOnChange = std::move(onChange); }
    TDataConvertModel* Options() const { return FOptions; }
    TUIPackage* Package() const { return FPackage; }
    TDataConvertView* View() const { return FView.get(); }
    const std::vector<std::unique_ptr<TDataConvertController>>& SubControllers() const {
        return FSubControllers;
    }

protected:
    // Takes ownership of a sub-controller and returns it.
    template <class T>
    T* AddSubController(std::unique_ptr<T> controller) {
        T* raw = controller.get();
        FSubControllers.push_back(std::move(controller));
        return raw;
    }
    void SetView(std::unique_ptr<TDataConvertView> view) { FView = std::move(view); }
    // The options / package as the class the controller expects, else the cast error.
    template <class T>
    T& OptionsAs(const char* expected) const {
        return CastOrThrow<T>(FOptions, "TDataConvertModel", expected);
    }
    template <class T>
    T& PackageAs(const char* expected) const {
        return CastOrThrow<T>(FPackage, "TUIPackage", expected);
    }

    template <class T, class Base>
    static T& CastOrThrow(Base* object, const char* base, const char* expected) {
        if (auto* typed = dynamic_cast<T*>(object)) {
            return *typed;
        }
        throw EVerrandelError(std::string("Cast Error: ") + base + " to " + expected +
                              ", Real type: " + (object == nullptr ? "nil" : object->ClassName()));
    }

    TDataConvertModel* FOptions = nullptr;
    TUIPackage* FPackage = nullptr;
    TOnChange FOnChange;

private:
    std::vector<std::unique_ptr<TDataConvertController>> FSubControllers;
    std::unique_ptr<TDataConvertView> FView;
    QMetaObject::Connection FViewConnection;
};

// A controller of an area this wizard does not have (the item map of a one-to-one session).
class TNullController : public TDataConvertController {
public:
    explicit TNullController(std::string className) : FClassName(std::move(className)) {}
    std::string ClassName() const override { return FClassName; }

private:
    std::string FClassName;
};

}  // namespace verrandel::ui
