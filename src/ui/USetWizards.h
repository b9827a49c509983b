#pragma once
// The wizards over sets of tables: "Similar Tables To 1 Table" (TNTo1Wizard: the chosen tables
// of a schema into one table) and "Tables To Tables" (TNToNWizard: each chosen table into its
// own table of a target schema, with the item map), and the run page of a set with its table
// grid and the bar of all tables. The factory parts of both register themselves here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/UBatchOutputer.h"
#include "ui/UConvertExecuteController.h"
#include "ui/UConvertWizard.h"
#include "ui/UGridBatchOutputer.h"

class QTableView;

namespace verrandel::ui {

class TItemResultsModel;

class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
    std::string ClassName() const override { return "TNItemConvertExecuteUIPackage"; }
    void Bind(QWidget* page) override;

    QTableView* grdTables = nullptr;
    // The bar of all items (pbBatch, lblBatchPercent, lblBatchMessage, lblBatchNotify) in the
    // places of a run page's bar, so the same progress view serves it.
    TConvertExecuteUIPackage BatchBar;
};

// The run of a set: besides the bar of the current item, the grid gets one row per item with
// its rows and result, and the bar of all items counts the items that did not fail.
class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
public:
    TNItemConvertSessionExecuteController();
    ~TNItemConvertSessionExecuteController() override;
    std::string ClassName() const override { return "TNItemConvertSessionExecuteController"; }
    void CreateView() override;

    // The source names of the items a run converts, asked when a run starts, and the noun of
    // the items ("tables").
    void SetItemNames(std::function<std::vector<std::string>()> names) { FItemNames = std::move(names); }
    void SetItemNoun(const std::string& noun);
    // One more grid whose rows get the results (the item map's hidden columns); not owned.
    void AddResultGrid(TBatchGridModel* grid);
    TItemResultsModel& Results() const { return *FResults; }

private:
    QPointer<TItemResultsModel> FResults;
    std::unique_ptr<TProgressBarView> FBatchView;
    TProgressBatchOutputer FBatchProgress;
    std::vector<std::unique_ptr<TGridBatchOutputer>> FGrids;
    TBatchOutputerList FOutputers;
    std::function<std::vector<std::string>()> FItemNames;
};

// "TableSetToTable": the source set, then the destination table, the preview summary and the
// run of the one-to-one wizard.
class TNTo1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    TNTo1Wizard(const TConvertTypeOptions& type, QWidget* parent, IWorkspace* workspace)
        : TConvertWizard(type, parent, workspace) {}

protected:
    void AddSourcePages() override;
    void SessionCreated() override;
    void Built() override;
};

// "TableSetToTableSet": source set, destination set, item map, summary, run ("View Last").
class TNToNWizard : public TConvertWizard {
    Q_OBJECT
public:
    TNToNWizard(const TConvertTypeOptions& type, QWidget* parent, IWorkspace* workspace)
        : TConvertWizard(type, parent, workspace) {}

protected:
    void AddSourcePages() override;
    void AddItemMapPages() override;
    void Built() override;
};

}  // namespace verrandel::ui
