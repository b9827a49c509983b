#pragma once
// The source and destination sides of the wizards over sets of tables: the tables chosen from a
// source schema (with "Show Views", Select All / None and a data button per table), and the
// target schema with its tables and the import type of every table.
#include <QPointer>
#include <string>

#include "ui/UDataConvertController.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTableView;

namespace verrandel {
class TNItemSourceSetOptions;
class TSchemaChoiceOptions;
class TSchemaContainOptions;
}  // namespace verrandel

namespace verrandel::ui {

class IWorkspace;
class TNameListModel;
class TSourceItemsModel;

// Shows a table's data through the main window ("ViewTableData"); without a main window the
// command is reported as not available.
void ShowTableData(IWorkspace* workspace, QWidget* parent, const std::string& side, const std::string& schema,
                   const std::string& table);

class TSchemaChoiceUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TSchemaChoiceUIPackage"; }
    void Bind(QWidget* page) override;

    QLabel* lblSourceSchema = nullptr;  // optional
    QComboBox* cbbSourceSchema = nullptr;
    QCheckBox* chkShowViews = nullptr;
    QTableView* grdTableList = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

class TSourceItemsView : public TDataConvertView {
    Q_OBJECT
public:
    TSourceItemsView(TSchemaChoiceUIPackage& package, TSourceItemsModel& model);
    // At least one table ticked, else "Please select items.".
    bool Validate() override;

signals:
    // Another schema, or views shown or hidden: the list is to be read again.
    void ListChanged();
    void ShowDataRequested(int row);

private:
    TSchemaChoiceUIPackage& FPackage;
    TSourceItemsModel& FModel;
};

// The schema and the ticked tables of the choice options. Ticking does not report a change:
// the wizard takes the choice when Next leaves the step.
class TSchemaChoiceController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TSchemaChoiceController"; }
    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;
    void SetWorkspace(IWorkspace* workspace) { FWorkspace = workspace; }
    TSourceItemsModel& Model() const { return *FModel; }

private:
    TSchemaChoiceOptions& Choice() const;
    // The schema's tables (and views) with the chosen ones ticked.
    void FillTables();
    void ReadListAgain();
    QPointer<TSourceItemsModel> FModel;
    IWorkspace* FWorkspace = nullptr;
};

// The source side of a set: the schema choice on the choice options. Leaving the step stores
// the choice, aims the inner source at the first chosen table and reports the change.
class TNItemSourceSetController : public TDataConvertController {
public:
    TNItemSourceSetController();
    std::string ClassName() const override { return "TNItemSourceSetController"; }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    void CommitPendingEdits() override;
    void SetWorkspace(IWorkspace* workspace) { FChoice->SetWorkspace(workspace); }
    TSchemaChoiceController& ChoiceController() const { return *FChoice; }

private:
    TSchemaChoiceController* FChoice;
};

class TSchemaContainUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TSchemaContainUIPackage"; }
    void Bind(QWidget* page) override;

    QLabel* lblDestSchema = nullptr;  // optional
    QComboBox* cbbDestSchema = nullptr;
    QTableView* grdTableList = nullptr;
    QGroupBox* rgConvertType = nullptr;
    QButtonGroup* ConvertTypeButtons = nullptr;  // the radio buttons inside rgConvertType
};

class TDestBatchDBView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TDestBatchDBView(TSchemaContainUIPackage& package);
};

// The target schema, its tables, and the load type of every table.
class TSchemaContainController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TSchemaContainController"; }
    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;
    // The table list of the options on the screen.
    void ShowTables();

private:
    TSchemaContainOptions& Contain() const;
    QPointer<TNameListModel> FTables;
};

class TNItemDestSetController : public TDataConvertController {
public:
    TNItemDestSetController();
    std::string ClassName() const override { return "TNItemDestSetController"; }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;

private:
    TSchemaContainController* FContain;
};

}  // namespace verrandel::ui
