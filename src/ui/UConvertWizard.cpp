/*
 * Builds and drives a conversion wizard. Create picks the subclass from the type's shape and calls
 * Build. Build adds the step pages, binds each UI package to the page holding its controls, and
 * creates the session and the controllers that tie its options to those packages. It then wires
 * navigation and the run page. Next moves between steps by the kind of the current page,
 * validating and saving on the way, and from the summary it runs the session. The save-load agent
 * loads session files onto the screens and offers to save when the window closes from the run
 * page.
 */
#include "ui/UConvertWizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include "app/ULog.h"
#include "engine/UConvertSession.h"
#include "platform/UStrUtils.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/USessionManager.h"
#include "session/USessionObjectFactory.h"
#include "session/USourceOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UItemMapOptions.h"
#include "ui/UConvertExecuteController.h"
#include "ui/USummaryControllers.h"
#include "ui/UGuiCommands.h"
#include "ui/USessionSaveDlg.h"
#include "ui/UWizardDlg.h"
#include "ui/UWizardObjectFactory.h"
#include "ui/UWizardPages.h"
#include "ui/USetWizards.h"

namespace verrandel::ui {

// ---- packages ----

TConvertUIPackage::TConvertUIPackage(TWizardObjectFactory& factory, const TConvertTypeOptions& type)
    : Source(factory.NewShapePackage("NewSourceAreaUIPackage", type)),
      Dest(factory.NewShapePackage("NewDestAreaUIPackage", type)),
      ItemMap(factory.NewShapePackage("NewItemMapUIPackage", type)),
      FieldMap(factory.NewFieldMapUIPackage(type.DestType)),
      Preview(factory.NewPreviewUIPackage(type.DestType)),
      RowsSelect(std::make_unique<TConvertRowsSelectUIPackage>()),
      Execute(factory.NewShapePackage("NewExecuteUIPackage", type)),
      Misc(std::make_unique<TConvertMiscUIPackage>()) {}

TConvertUIPackage::~TConvertUIPackage() = default;

// ---- controllers ----

TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(TWizardObjectFactory& factory,
                                                                   TConvertSession& session,
                                                                   TConvertUIPackage& packages) {
    const TConvertTypeOptions& type = session.ConvertTypeOptions();
    // Each controller is owned by FOwned and listed in FControllers in creation order;
    // LoadSessionOptions, SaveSessionOptions and ValidateAll follow that order.
    auto keep = [this](std::unique_ptr<TDataConvertController> controller) {
        TDataConvertController* raw = controller.get();
        FOwned.push_back(std::move(controller));
        FControllers.push_back(raw);
        return raw;
    };
    FSourceSet = keep(factory.NewShapeController("NewSourceSetController", type));
    FDestSet = keep(factory.NewShapeController("NewDestSetController", type));
    FItemMap = keep(factory.NewShapeController("NewItemMapController", type));
    FFieldMap = keep(factory.NewFieldMapController(type));
    FPreview = keep(factory.NewPreviewController(type.DestType));
    TDataConvertController* rows = keep(std::make_unique<TConvertRowsSelectController>());
    auto execute = factory.NewShapeController("NewExcuteController", type);
    // The cast is taken while execute still owns the controller, so the error message can still
    // ask it for its class name before it is moved into the list.
    FExecute = dynamic_cast<TConvertSessionExecuteController*>(execute.get());
    if (FExecute == nullptr) {
        throw EVerrandelError("Cast Error: TDataConvertController to TConvertSessionExecuteController, Real type: " +
                              execute->ClassName());
    }
    keep(std::move(execute));
    TDataConvertController* misc = keep(std::make_unique<TConvertMiscController>());

    TSourceSetOptions* source = &session.SourceSetOptions();
    TDestSetOptions* dest = &session.DestSetOptions();
    FSourceSet->SetOptions(source);
    FDestSet->SetOptions(dest);
    FItemMap->SetOptions(&session.ItemMapOptions());
    rows->SetOptions(&session.RowsSelectOptions());
    misc->SetOptions(&session.MiscOptions());
    FExecute->SetSession(&session);
    // Every controller gets both sides' option sets before Init binds it to its package.
    for (TDataConvertController* controller : FControllers) {
        controller->SetSides(source, dest);
    }

    FSourceSet->Init(packages.Source.get());
    FDestSet->Init(packages.Dest.get());
    FItemMap->Init(packages.ItemMap.get());
    FFieldMap->Init(packages.FieldMap.get());
    FPreview->Init(packages.Preview.get());
    rows->Init(packages.RowsSelect.get());
    FExecute->Init(packages.Execute.get());
    misc->Init(packages.Misc.get());

    // Change handlers are set only after every controller is initialised: a source change reaches
    // four controllers, a destination change two, and a field-map change only the preview.
    FSourceSet->SetOnChange([this] {
        FDestSet->SourceChanged();
        FItemMap->SourceChanged();
        FFieldMap->SourceChanged();
        FPreview->SourceChanged();
    });
    FDestSet->SetOnChange([this] {
        FItemMap->DestChanged();
        FFieldMap->DestChanged();
    });
    FFieldMap->SetOnChange([this] { FPreview->FieldMapChanged(); });
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() = default;

void TConvertSessionViewConfiguration::LoadSessionOptions() {
    for (TDataConvertController* controller : FControllers) {
        controller->LoadSessionOptions();
    }
}

void TConvertSessionViewConfiguration::SaveSessionOptions() {
    for (TDataConvertController* controller : FControllers) {
        controller->SaveSessionOptions();
    }
}

bool TConvertSessionViewConfiguration::ValidateAll() {
    for (TDataConvertController* controller : FControllers) {
        if (!controller->ValidateAll()) {
            return false;
        }
    }
    return true;
}

// ---- save and load ----

void TConvertSessionSaveLoadAgent::Load(const std::string& fileName) {
    FSession.LoadFromFile(fileName);
    // The file is read into the session first, so the controllers then load the new options onto
    // their screens.
    FConfiguration.LoadSessionOptions();
}

bool TConvertSessionSaveLoadAgent::Save() {
    // Nothing is written to the options or to disk when a screen does not validate.
    if (!FConfiguration.ValidateAll()) {
        return false;
    }
    FConfiguration.SaveSessionOptions();
    return SaveSessionAs(FSession, FParent);
}

bool TConvertSessionSaveLoadAgent::CanClose() {
    try {
        FConfiguration.SaveSessionOptions();
        // The screens are saved into the options first, so the check sees the latest edits; when
        // no save is wanted, the wizard closes without validating.
        if (!CheckSaveSession(FSession, FParent)) {
            return true;
        }
        if (!FConfiguration.ValidateAll()) {
            return false;
        }
        // The result of the save dialog is ignored: the wizard closes whether or not a file was
        // written.
        SaveSessionAs(FSession, FParent);
        return true;
    } catch (const std::exception& e) {
        // Any exception is logged and the wizard is allowed to close, so a failure here never
        // keeps the window open.
        TLog::Global().Error(std::string("TConvertSessionSaveLoadAgent.CanClose, ") + e.what());
        return true;
    }
}

// ---- the wizard ----

TConvertWizard::TConvertWizard(const TConvertTypeOptions& type, QWidget* parent, IWorkspace* workspace)
    : FType(type.Clone()), FFactory(TWizardObjectFactory::Instance()), FWorkspace(workspace) {
    FWindow = new TWizardWindow(parent);
}

TConvertWizard::~TConvertWizard() {
    // The controllers refer to the pages' controls: they go before the window.
    FAgent.reset();
    FConfiguration.reset();
    FPackages.reset();
    // If the window was already destroyed, for instance together with its parent, the QPointer
    // gives null and the delete does nothing.
    delete FWindow.data();
}

std::unique_ptr<TConvertWizard> TConvertWizard::Create(const TConvertTypeOptions& type, QWidget* parent,
                                                       IWorkspace* workspace) {
    std::unique_ptr<TConvertWizard> wizard;
    ShapeOf(type, "NewWizard");
    if (type.IsOneToOne()) {
        wizard = std::make_unique<T1To1Wizard>(type, parent, workspace);
    } else if (type.IsManyToOne()) {
        wizard = std::make_unique<TNTo1Wizard>(type, parent, workspace);
    } else if (type.IsManyToMany()) {
        wizard = std::make_unique<TNToNWizard>(type, parent, workspace);
    } else {
        throw EVerrandelError("Error ItemType/DlgType: " + type.SourceType + "/Source");
    }
    // Build runs here rather than in the constructor because it calls virtual hooks, including the
    // pure AddSourcePages, that only the finished subclass answers.
    wizard->Build();
    return wizard;
}

void TConvertWizard::AddPage(TStepKind kind, TWizardDlg* page, const char* caption, const char* comment) {
    FStepKinds.push_back(kind);
    FWindow->AddPage(page, QString::fromLatin1(caption), QString::fromLatin1(comment));
}

int TConvertWizard::StepIndex(TStepKind kind) const {
    for (size_t i = 0; i < FStepKinds.size(); ++i) {
        if (FStepKinds[i] == kind) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TWizardDlg* TConvertWizard::PageOf(TStepKind kind) const {
    const int index = StepIndex(kind);
    return index < 0 ? nullptr : FWindow->Page(index);
}

void TConvertWizard::BindSourcePackages() {
    FPackages->Source->Bind(PageOf(skSource));
}

void TConvertWizard::Build() {
    // 1. The pages.
    AddSourcePages();
    const std::string destItem = FType->IsManyToMany() ? SetItemType(FType->DestType) : FType->DestType;
    // Many-to-many wizards use the set item type and the "DestSet" page for the destination; the
    // other kinds use the plain destination type and "Dest".
    AddPage(skDest, FFactory.NewWizardDlg(destItem, FType->IsManyToMany() ? "DestSet" : "Dest", FWindow),
            "Target", FType->IsManyToMany() ? "Set Target Set" : "Set Target");
    AddItemMapPages();
    AddPage(skSummary, FFactory.NewWizardDlg(FType->DestType, "Summary", FWindow), "Summary", "Summary");
    AddPage(skConvert, FFactory.NewWizardDlg(FType->SourceType, "Convert", FWindow), "Convert", "Convert Data");

    // 2. The packages, bound to their pages.
    FPackages = std::make_unique<TConvertUIPackage>(FFactory, *FType);
    BindSourcePackages();
    FPackages->Dest->Bind(PageOf(skDest));
    // The field-map controls sit on the destination page, so both packages bind to it.
    FPackages->FieldMap->Bind(PageOf(skDest));
    // Only wizards whose AddItemMapPages added a page have an item-map step; otherwise its package
    // stays unbound.
    if (TWizardDlg* itemMap = PageOf(skItemMap)) {
        FPackages->ItemMap->Bind(itemMap);
    }
    // Rows selection, miscellaneous options and preview all find their controls on the summary
    // page.
    FPackages->RowsSelect->Bind(PageOf(skSummary));
    FPackages->Misc->Bind(PageOf(skSummary));
    FPackages->Preview->Bind(PageOf(skSummary));
    FPackages->Execute->Bind(PageOf(skConvert));

    // 3. The session and its controllers.
    FSession = ConvertSessionObjectFactory().NewSession(*FType);
    SessionCreated();
    FConfiguration = std::make_unique<TConvertSessionViewConfiguration>(FFactory, *FSession, *FPackages);
    FAgent = std::make_unique<TConvertSessionSaveLoadAgent>(*FSession, *FConfiguration, FWindow);

    // 4. Navigation and the run page.
    FWindow->SetNextHandler([this](int index) { Next(index); });
    FWindow->SetCloseQuery([this] {
        // Closing is free on every page except the run page, where the agent decides. In a
        // one-to-one wizard (source 0, target 1, summary 2, convert 3), only index 3 calls
        // CanClose.
        return FWindow->CurrentIndex() != StepIndex(skConvert) || FAgent->CanClose();
    });
    WireRunPage();
    Built();
}

void TConvertWizard::WireRunPage() {
    auto& package = static_cast<TConvertExecuteUIPackage&>(*FPackages->Execute);
    connect(package.btnStop, &QAbstractButton::clicked, this, [this] {
        // Stop only asks the executor to halt after the current record; Close becomes clickable at
        // once, before Run returns.
        FConfiguration->Execute().Stop();
        FWindow->setWindowTitle(QStringLiteral("VerrandelConvert Stop"));
        static_cast<TConvertExecuteUIPackage&>(*FPackages->Execute).btnClose->setEnabled(true);
    });
    connect(package.btnSaveSession, &QAbstractButton::clicked, this, [this] {
        try {
            FAgent->Save();
        } catch (const std::exception& e) {
            ShowWizardMessage(FWindow, e.what());
        }
    });
    connect(package.btnView, &QAbstractButton::clicked, this, [this] {
        const auto& dest = FSession->DestSetOptions().Inner();
        if (FWorkspace == nullptr) {
            ShowWizardMessage(FWindow, "This command is not available yet.");
            return;
        }
        // The argument is "Target" and a tab, followed for a table destination by its schema, a
        // tab and its table. For schema hr and table emp that gives Target<tab>hr<tab>emp. Other
        // destination kinds send only "Target" and the tab.
        std::string argument = "Target\t";
        if (const auto* table = dynamic_cast<const TTableDestOptions*>(&dest)) {
            argument += table->SchemaName() + "\t" + table->TableName();
        }
        RunGuiCommand("ViewTableData", *FWorkspace, argument);
    });
    connect(package.btnClose, &QAbstractButton::clicked, this, [this] { FWindow->accept(); });
    package.btnStop->setEnabled(false);
}

void TConvertWizard::StartEmpty() {
    try {
        // A default log file is filled in only when the session has none; if making it throws, the
        // error is logged and the wizard starts anyway.
        if (FSession->MiscOptions().LogFile.empty()) {
            FSession->MiscOptions().LogFile = DefaultSessionLogFile();
        }
    } catch (const std::exception& e) {
        TLog::Global().Error(e.what());
    }
    FConfiguration->LoadSessionOptions();
    FWindow->ShowStep(0);
}

void TConvertWizard::StartFromFile(const std::string& fileName) {
    const std::string line = "Load session file: " + fileName;
    TLog::Global().Info(line);
    if (FWorkspace != nullptr) {
        FWorkspace->Log(line);
    }
    FAgent->Load(fileName);
    ShowSummary();
}

int TConvertWizard::Exec() {
    return FWindow->exec();
}

void TConvertWizard::ShowSummary() {
    // qobject_cast gives null when there is no summary page or the page is another class; then
    // only the preview reload and the step change happen.
    if (auto* summary = qobject_cast<TSummaryDlg*>(PageOf(skSummary))) {
        summary->ShowSummary(FSession->GetDescription());
    }
    FConfiguration->Preview().LoadSessionOptions();
    FWindow->ShowStep(StepIndex(skSummary));
}

void TConvertWizard::Next(int index) {
    if (index < 0 || index >= static_cast<int>(FStepKinds.size())) {
        return;
    }
    try {
        // Each branch leaves the current page shown when validation fails; Next on the run page
        // does nothing.
        switch (FStepKinds[static_cast<size_t>(index)]) {
            case skSource:
                if (!FConfiguration->SourceSet().ValidateAll()) {
                    return;
                }
                // Pending edits on the source screen are committed only after validation passes,
                // before the target page shows.
                FConfiguration->SourceSet().CommitPendingEdits();
                FWindow->ShowStep(StepIndex(skDest));
                return;
            case skDest:
                // The destination screen is saved into the options before it and the field map are
                // validated, and the field map is saved only once both pass.
                FConfiguration->DestSet().SaveSessionOptions();
                if (!FConfiguration->DestSet().ValidateAll() || !FConfiguration->FieldMap().ValidateAll()) {
                    return;
                }
                FConfiguration->FieldMap().SaveSessionOptions();
                // With no item-map page, as in a one-to-one wizard, the step after the target is
                // the summary.
                if (StepIndex(skItemMap) >= 0) {
                    FWindow->ShowStep(StepIndex(skItemMap));
                } else {
                    ShowSummary();
                }
                return;
            case skItemMap:
                if (FConfiguration->ItemMap().ValidateAll()) {
                    ShowSummary();
                }
                return;
            case skSummary:
                Run();
                return;
            case skConvert:
                return;
        }
    } catch (const std::exception& e) {
        // Any exception from a step leaves the current page in place and is shown as a message.
        ShowWizardMessage(FWindow, e.what());
    }
}

void TConvertWizard::SetRunning(bool running) {
    auto& package = static_cast<TConvertExecuteUIPackage&>(*FPackages->Execute);
    // During a run only Stop stays usable; the step navigation, Close, Save and View are disabled.
    FWindow->SetNavigationEnabled(!running);
    package.btnStop->setEnabled(running);
    package.btnClose->setEnabled(!running);
    package.btnSaveSession->setEnabled(!running);
    package.btnView->setEnabled(!running);
}

void TConvertWizard::Run() {
    // The screens are saved first because CanRun reads the log file name from the session's
    // options.
    FConfiguration->SaveSessionOptions();
    if (!FConfiguration->Execute().CanRun()) {
        return;  // the reason was shown; the summary stays
    }
    FWindow->ShowStep(StepIndex(skConvert));
    FWindow->setWindowTitle(QStringLiteral("Convert"));
    SetRunning(true);
    try {
        FConfiguration->Execute().Run();
    } catch (const std::exception& e) {
        ShowWizardMessage(FWindow, e.what());
    }
    // SetRunning(false) comes after the try block, so the buttons come back whether the run ended,
    // stopped or threw.
    SetRunning(false);
    FConfiguration->ItemMap().RunEnded();
}

void T1To1Wizard::AddSourcePages() {
    // One-to-one wizards have a single source page, added first so it is step 0.
    AddPage(skSource, FFactory.NewWizardDlg(FType->SourceType, "Source", FWindow), "Source", "Open Source");
}

}  // namespace verrandel::ui
