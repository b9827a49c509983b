#pragma once
// One run of a conversion wizard: the step pages in one window, the UI package that finds their
// controls, the session, the controllers that bind the session's options to the pages and pass
// changes on, the step transitions, the run, and saving the session.
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "ui/UDataConvertController.h"

namespace verrandel {
class TConvertSession;
class TConvertTypeOptions;
}  // namespace verrandel

namespace verrandel::ui {

class IWorkspace;
class TConvertSessionExecuteController;
class TSummaryDlg;
class TWizardDlg;
class TWizardObjectFactory;
class TWizardWindow;

// The packages of one wizard, one per area of the session, made by the factory in this order.
class TConvertUIPackage {
public:
    TConvertUIPackage(TWizardObjectFactory& factory, const TConvertTypeOptions& type);
    ~TConvertUIPackage();

    std::unique_ptr<TUIPackage> Source;
    std::unique_ptr<TUIPackage> Dest;
    std::unique_ptr<TUIPackage> ItemMap;
    std::unique_ptr<TUIPackage> FieldMap;
    std::unique_ptr<TUIPackage> Preview;
    std::unique_ptr<TUIPackage> RowsSelect;
    std::unique_ptr<TUIPackage> Execute;
    std::unique_ptr<TUIPackage> Misc;
};

// The controllers of one wizard, bound to the session's options and to the packages, with the
// change propagation: source -> destination, item map, field map, preview; destination -> item
// map, field map; field map -> preview.
class TConvertSessionViewConfiguration {
public:
    TConvertSessionViewConfiguration(TWizardObjectFactory& factory, TConvertSession& session,
                                     TConvertUIPackage& packages);
    ~TConvertSessionViewConfiguration();

    // In order: source set, destination set, item map, field map, preview, rows selection,
    // execute, miscellaneous.
    const std::vector<TDataConvertController*>& Controllers() const { return FControllers; }
    TDataConvertController& SourceSet() const { return *FSourceSet; }
    TDataConvertController& DestSet() const { return *FDestSet; }
    TDataConvertController& ItemMap() const { return *FItemMap; }
    TDataConvertController& FieldMap() const { return *FFieldMap; }
    TDataConvertController& Preview() const { return *FPreview; }
    TConvertSessionExecuteController& Execute() const { return *FExecute; }

    // Each controller's LoadSessionOptions / SaveSessionOptions / ValidateAll in order.
    void LoadSessionOptions();
    void SaveSessionOptions();
    bool ValidateAll();

private:
    std::vector<std::unique_ptr<TDataConvertController>> FOwned;
    std::vector<TDataConvertController*> FControllers;
    TDataConvertController* FSourceSet = nullptr;
    TDataConvertController* FDestSet = nullptr;
    TDataConvertController* FItemMap = nullptr;
    TDataConvertController* FFieldMap = nullptr;
    TDataConvertController* FPreview = nullptr;
    TConvertSessionExecuteController* FExecute = nullptr;
};

// Binds a session to the controllers of its wizard for loading and saving.
class TConvertSessionSaveLoadAgent {
public:
    TConvertSessionSaveLoadAgent(TConvertSession& session, TConvertSessionViewConfiguration& configuration,
                                 QWidget* parent)
        : FSession(session), FConfiguration(configuration), FParent(parent) {}

    // The session reads the file, then every controller puts its options on the screen.
    void Load(const std::string& fileName);
    // When every screen validates: the screens into the options, then the save dialog; whether
    // the file exists afterwards (false when a screen did not validate).
    bool Save();
    // The screens into the options; when the session is changed and the person wants it saved,
    // the screens are validated and the save dialog shown. False keeps the wizard open (a screen
    // did not validate); any failure lets it close.
    bool CanClose();

private:
    TConvertSession& FSession;
    TConvertSessionViewConfiguration& FConfiguration;
    QPointer<QWidget> FParent;
};

class TConvertWizard : public QObject {
    Q_OBJECT
public:
    // The kinds of steps a wizard may have; the pages are kept in the order they were added.
    enum TStepKind { skSource, skDest, skItemMap, skSummary, skConvert };

    ~TConvertWizard() override;

    // Builds a wizard for the type: pages, packages, session, controllers, step list. Throws the
    // factory's errors and "Can not find '<control>' in '<page>'".
    static std::unique_ptr<TConvertWizard> Create(const TConvertTypeOptions& type, QWidget* parent,
                                                  IWorkspace* workspace = nullptr);

    // A new session on the screens, the first step shown (the window is not yet shown).
    void StartEmpty();
    // "Load session file: <name>" to the log, the file loaded onto the screens, the summary shown.
    void StartFromFile(const std::string& fileName);
    // Shows the window modally until it closes.
    int Exec();

    TWizardWindow* Window() const { return FWindow; }
    TConvertSession& Session() const { return *FSession; }
    TConvertSessionViewConfiguration& Configuration() const { return *FConfiguration; }
    TConvertSessionSaveLoadAgent& Agent() const { return *FAgent; }
    // The page index of a step kind, -1 when the wizard has none.
    int StepIndex(TStepKind kind) const;

    // What Next does on the page at index.
    void Next(int index);
    // Saves the screens, shows the run page and runs the session.
    void Run();

protected:
    TConvertWizard(const TConvertTypeOptions& type, QWidget* parent, IWorkspace* workspace);
    // The source pages of the wizard kind, added in step order.
    virtual void AddSourcePages() = 0;
    // Binds the source-area package to the source page(s).
    virtual void BindSourcePackages();
    // Hooks of the set wizards: the item-map page after the destination page; the session just
    // made (before its controllers); the wizard complete.
    virtual void AddItemMapPages() {}
    virtual void SessionCreated() {}
    virtual void Built() {}
    // Construction after the derived class exists (pages, packages, session, controllers).
    void Build();
    void AddPage(TStepKind kind, TWizardDlg* page, const char* caption, const char* comment);
    TWizardDlg* PageOf(TStepKind kind) const;
    void ShowSummary();
    void SetRunning(bool running);
    void WireRunPage();

    std::unique_ptr<TConvertTypeOptions> FType;
    TWizardObjectFactory& FFactory;
    IWorkspace* FWorkspace;
    QPointer<TWizardWindow> FWindow;
    std::vector<TStepKind> FStepKinds;
    std::unique_ptr<TConvertSession> FSession;
    std::unique_ptr<TConvertUIPackage> FPackages;
    std::unique_ptr<TConvertSessionViewConfiguration> FConfiguration;
    std::unique_ptr<TConvertSessionSaveLoadAgent> FAgent;
};

// "TableToTable", "QueryToTable": source page, destination table with field map, summary, run.
class T1To1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    T1To1Wizard(const TConvertTypeOptions& type, QWidget* parent, IWorkspace* workspace)
        : TConvertWizard(type, parent, workspace) {}

protected:
    void AddSourcePages() override;
};

}  // namespace verrandel::ui
