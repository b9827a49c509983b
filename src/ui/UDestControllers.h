#pragma once
// The destination side of the one-item wizards: schema, table, load type and update key of a
// target table ("Refresh Tables", "Create New Table").
#include "ui/UDataConvertController.h"

class QComboBox;
class QLabel;
class QAbstractButton;

namespace verrandel {
class TTableDestOptions;
class TSourceOptions;
}  // namespace verrandel

namespace verrandel::ui {

class TDestSchemaUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TDestSchemaUIPackage"; }
    void Bind(QWidget* page) override;

    QLabel* lblDestSchema = nullptr;  // optional
    QComboBox* cbbDestSchema = nullptr;
};

class TDestTableUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TDestTableUIPackage"; }
    void Bind(QWidget* page) override;

    QComboBox* cbbDestTable = nullptr;
    QAbstractButton* btnNewTable = nullptr;
    QAbstractButton* btnRefreshTables = nullptr;
    QComboBox* cbbLoadType = nullptr;
    QLabel* lblUpdateKey = nullptr;
    QComboBox* cbbUpdateKey = nullptr;
};

class TTableDestUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TTableDestUIPackage"; }
    void Bind(QWidget* page) override;

    TDestSchemaUIPackage Schema;
    TDestTableUIPackage Table;
};

class TDestSchemaView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TDestSchemaView(TDestSchemaUIPackage& package);
};

class TDestTableView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TDestTableView(TDestTableUIPackage& package);
    bool Validate() override;
    // The update-key label and list only for "Update" and "Upsert".
    void ShowUpdateKeyControls();

signals:
    void NewTableRequested();
    void RefreshRequested();
    // The table on the screen changed: the update-key list is refilled before Changed.
    void TableChosen();

private:
    TDestTableUIPackage& FPackage;
};

class TDestSchemaController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TDestSchemaController"; }
    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;
};

class TDestTableController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TDestTableController"; }
    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;

    // Refills the table list of the options' schema, keeping the name on the screen.
    void ReloadTables();
    // Selects the table when the list has it (the source's item name after a source change).
    void SelectTableLike(const std::string& name);
    // The source the create-table dialog is prefilled from (not owned).
    void SetSourceOptions(TSourceOptions* source) { FSource = source; }

private:
    void LoadUpdateKeys();
    void CreateNewTable();
    TDestTableUIPackage& Package() const;
    TTableDestOptions& DestOptions() const;

    TSourceOptions* FSource = nullptr;
};

class TTableDestController : public TDataConvertController {
public:
    TTableDestController();
    std::string ClassName() const override { return "TTableDestController"; }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    TDestTableController& Table() const { return *FTable; }

private:
    TDestSchemaController* FSchema;
    TDestTableController* FTable;
};

// The destination side of a one-item session: the destination controller of its kind on the
// inner destination options; it also knows the source side.
class T1ItemDestSetController : public TDataConvertController {
public:
    explicit T1ItemDestSetController(std::unique_ptr<TDataConvertController> dest);
    std::string ClassName() const override { return "T1ItemDestSetController"; }
    void SetOptions(TDataConvertModel* options) override;
    // Keeps the source's inner options (the item name, the create-table dialog's prefill).
    void SetSides(TSourceSetOptions* source, TDestSetOptions* dest) override;
    void InitUIForSubControllers() override;
    // The source changed: the table named like the source item is chosen when there is one.
    void SourceChanged() override;

private:
    TDataConvertController* FDest;
    TSourceOptions* FSource = nullptr;
};

}  // namespace verrandel::ui
