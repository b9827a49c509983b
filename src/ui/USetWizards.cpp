/*
 * Registers the set wizards' pages, UI packages and controllers in the wizard factory while the
 * file's statics are initialised, and implements the run of a set. The run controller joins a
 * progress outputer for all items with one grid outputer per result grid in one outputer list,
 * which it hands to the executor as the batch outputer. Before each clear the results grid is
 * refilled from a names function, so it starts with one row per item. Each wizard's Built hook
 * gives the source and item map controllers the workspace, sets the item noun and installs that
 * names function.
 */
#include "ui/USetWizards.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USessionObjectFactory.h"
#include "session/USourceSetOptions.h"
#include "ui/UItemMapController.h"
#include "ui/USetControllers.h"
#include "ui/USetGrids.h"
#include "ui/USetWizardPages.h"
#include "ui/UWizardDlg.h"
#include "ui/UWizardObjectFactory.h"

namespace verrandel::ui {
namespace {

// The pages, packages and controllers of the set wizards in the wizard factory.
const bool kRegistered = [] {
    // The lambda runs once when this file's statics are initialised; that run is what performs the
    // registration, and the stored value is just true.
    TWizardObjectFactory& f = TWizardObjectFactory::Instance();
    f.RegisterWizardDlg("TableSet", "Source", [](QWidget* p) { return new TSelectSourceDBSchemaDlg(p); });
    f.RegisterWizardDlg("Table", "DestSet", [](QWidget* p) { return new TSelectDestDBSchemaDlg(p); });
    f.RegisterWizardDlg("TableSet", "ItemMap", [](QWidget* p) { return new TItemMapDlg(p); });
    f.RegisterWizardDlg("TableSet", "Summary", [](QWidget* p) { return new TSimpleSummaryDlg(p); });
    f.RegisterWizardDlg("TableSet", "Convert", [](QWidget* p) { return new TOutputAllDlg(p); });

    using S = TConvertShape;
    // The source and run parts are shared by both shapes; the destination set and item map parts
    // below are registered for ManyToMany only.
    for (S shape : {S::ManyToOne, S::ManyToMany}) {
        f.RegisterShapePackage(shape, "NewSourceAreaUIPackage", [](TWizardObjectFactory&, const TConvertTypeOptions&) {
            return std::make_unique<TSchemaChoiceUIPackage>();
        });
        f.RegisterShapeController(shape, "NewSourceSetController",
                                  [](TWizardObjectFactory&, const TConvertTypeOptions&) {
                                      return std::make_unique<TNItemSourceSetController>();
                                  });
        f.RegisterShapePackage(shape, "NewExecuteUIPackage", [](TWizardObjectFactory&, const TConvertTypeOptions&) {
            return std::make_unique<TNItemConvertExecuteUIPackage>();
        });
        f.RegisterShapeController(shape, "NewExcuteController", [](TWizardObjectFactory&, const TConvertTypeOptions&) {
            return std::make_unique<TNItemConvertSessionExecuteController>();
        });
    }
    f.RegisterShapePackage(S::ManyToMany, "NewDestAreaUIPackage", [](TWizardObjectFactory&, const TConvertTypeOptions&) {
        return std::make_unique<TSchemaContainUIPackage>();
    });
    f.RegisterShapeController(S::ManyToMany, "NewDestSetController",
                              [](TWizardObjectFactory&, const TConvertTypeOptions&) {
                                  return std::make_unique<TNItemDestSetController>();
                              });
    f.RegisterShapePackage(S::ManyToMany, "NewItemMapUIPackage", [](TWizardObjectFactory&, const TConvertTypeOptions&) {
        return std::make_unique<TItemMapUIPackage>();
    });
    f.RegisterShapeController(S::ManyToMany, "NewItemMapController",
                              [](TWizardObjectFactory&, const TConvertTypeOptions&) {
                                  return std::make_unique<TNToNItemMapController>();
                              });
    return true;
}();

}  // namespace

// ---- the run of a set ----

void TNItemConvertExecuteUIPackage::Bind(QWidget* page) {
    // The base binds the current table's bar; BatchBar is a second package whose bar fields point
    // at the "Batch" controls, so one TProgressBarView type can drive either bar.
    TConvertExecuteUIPackage::Bind(page);
    grdTables = FindControl<QTableView>(page, "grdTables");
    BatchBar.pbConvert = FindControl<QProgressBar>(page, "pbBatch");
    BatchBar.lblPercent = FindControl<QLabel>(page, "lblBatchPercent");
    BatchBar.lblMessage = FindControl<QLabel>(page, "lblBatchMessage");
    BatchBar.lblNotify = FindControl<QLabel>(page, "lblBatchNotify");
}

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController() {
    // The batch progress outputer is the first in the list; the grid outputers join it later
    // through AddResultGrid.
    FOutputers.Add(&FBatchProgress);
    FOutputers.SetBeforeClear([this] {
        // The refill is skipped until CreateView has made the results model and while no names
        // function is set.
        if (FResults != nullptr && FItemNames) {
            FResults->SetSources(FItemNames());
        }
    });
}

TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController() = default;

void TNItemConvertSessionExecuteController::CreateView() {
    TConvertSessionExecuteController::CreateView();
    auto& package = PackageAs<TNItemConvertExecuteUIPackage>("TNItemConvertExecuteUIPackage");
    // The model is parented to the grid, which therefore deletes it; FResults is a QPointer, so it
    // reads null once that has happened, which the before-clear check relies on. The table column
    // stretches, rows fit their content, result is fixed at 110 pixels, and the last-section
    // stretch that SetGrid turned on is switched off.
    FResults = new TItemResultsModel(package.grdTables);
    package.grdTables->setModel(FResults);
    package.grdTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    package.grdTables->horizontalHeader()->setSectionResizeMode(TItemResultsModel::colTable, QHeaderView::Stretch);
    package.grdTables->horizontalHeader()->setSectionResizeMode(TItemResultsModel::colRows,
                                                                QHeaderView::ResizeToContents);
    package.grdTables->horizontalHeader()->setStretchLastSection(false);
    package.grdTables->setColumnWidth(TItemResultsModel::colResult, 110);
    AddResultGrid(FResults);
    // The batch bar starts with the noun "tables" until SetItemNoun gives the source type's word.
    FBatchView = std::make_unique<TProgressBarView>(package.BatchBar);
    FBatchProgress.Setup(FBatchView.get(), "tables");
    // Handing the whole list to the executor makes every batch event reach the progress bar and
    // all result grids.
    Executor().SetBatchOutputer(&FOutputers);
}

// Before CreateView there is no batch view, so the call does nothing and the default noun set
// there stays.
void TNItemConvertSessionExecuteController::SetItemNoun(const std::string& noun) {
    if (FBatchView != nullptr) {
        FBatchProgress.Setup(FBatchView.get(), noun);
    }
}

void TNItemConvertSessionExecuteController::AddResultGrid(TBatchGridModel* grid) {
    // The outputer is owned by FGrids, which keeps alive the raw pointer held in FOutputers; the
    // grid model itself is not owned.
    auto outputer = std::make_unique<TGridBatchOutputer>();
    outputer->Attach(grid);
    FOutputers.Add(outputer.get());
    FGrids.push_back(std::move(outputer));
}

// ---- the wizards ----

namespace {

// Throws EVerrandelError when the configuration's run controller is not the set kind, because the
// set-specific calls below need it.
TNItemConvertSessionExecuteController& SetExecute(TConvertSessionViewConfiguration& configuration) {
    auto* execute = dynamic_cast<TNItemConvertSessionExecuteController*>(&configuration.Execute());
    if (execute == nullptr) {
        throw EVerrandelError("Cast Error: TConvertSessionExecuteController to TNItemConvertSessionExecuteController");
    }
    return *execute;
}

}  // namespace

void TNTo1Wizard::AddSourcePages() {
    AddPage(skSource, FFactory.NewWizardDlg(FType->SourceType, "Source", FWindow), "Open Source", "Open Source Set");
}

void TNTo1Wizard::SessionCreated() {
    // Marks the destination set options as many-to-one for this wizard's session.
    FSession->DestSetOptions().Inner().IsManyToOneItem = true;
}

void TNTo1Wizard::Built() {
    // The workspace is passed only when the source controller is the set kind; otherwise nothing
    // is set.
    if (auto* source = dynamic_cast<TNItemSourceSetController*>(&FConfiguration->SourceSet())) {
        source->SetWorkspace(FWorkspace);
    }
    auto& execute = SetExecute(*FConfiguration);
    execute.SetItemNoun(TConvertSessionObjectFactory::GetSetItemsWord(FType->SourceType));
    TConvertSession* session = FSession.get();
    // The lambda keeps a raw pointer to the session and reads the selection only when called at
    // the start of a run, so later changes to the selection are seen; if the source set options
    // are not the set kind, it returns an empty list.
    execute.SetItemNames([session] {
        auto* set = dynamic_cast<TNItemSourceSetOptions*>(&session->SourceSetOptions());
        return set == nullptr ? std::vector<std::string>() : set->GetSelectedItems();
    });
}

void TNToNWizard::AddSourcePages() {
    AddPage(skSource, FFactory.NewWizardDlg(FType->SourceType, "Source", FWindow), "Open Source", "Open Source Set");
}

void TNToNWizard::AddItemMapPages() {
    AddPage(skItemMap, FFactory.NewWizardDlg(FType->SourceType, "ItemMap", FWindow), "Map", "Map Items");
}

void TNToNWizard::Built() {
    if (auto* source = dynamic_cast<TNItemSourceSetController*>(&FConfiguration->SourceSet())) {
        source->SetWorkspace(FWorkspace);
    }
    auto& execute = SetExecute(*FConfiguration);
    execute.SetItemNoun(TConvertSessionObjectFactory::GetSetItemsWord(FType->SourceType));
    auto* itemMap = dynamic_cast<TNToNItemMapController*>(&FConfiguration->ItemMap());
    if (itemMap != nullptr) {
        itemMap->SetWorkspace(FWorkspace);
        // The item map model becomes a second result grid, so its result and rows columns fill
        // during the run as well.
        execute.AddResultGrid(&itemMap->Model());
    }
    TConvertSession* session = FSession.get();
    // Only included items count, in map order: rows A (included), B (excluded), C (included) give
    // {A, C}.
    execute.SetItemNames([session] {
        std::vector<std::string> names;
        if (auto* map = dynamic_cast<TNToNItemMapOptions*>(&session->ItemMapOptions())) {
            for (const auto& item : map->Items()) {
                if (item.Include) {
                    names.push_back(item.SourceName);
                }
            }
        }
        return names;
    });
    // The run page's View button is relabelled "View Last"; the cast assumes the run package is a
    // TConvertExecuteUIPackage.
    static_cast<TConvertExecuteUIPackage&>(*FPackages->Execute).btnView->setText(QStringLiteral("View Last"));
}

}  // namespace verrandel::ui
