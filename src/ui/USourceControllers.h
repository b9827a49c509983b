#pragma once
// The source side of the one-item wizards: a table (schema, "Show Views", table) or a query
// (SQL editor, "Show Data"), each shown through the data-preview wrapper that fills grdData with
// the first rows of the source.
#include <QPointer>
#include <memory>

#include "ui/UDataConvertController.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QsciScintilla;

namespace verrandel {
class TSourceOptions;
class TTableSourceOptions;
class TQuerySourceOptions;
}  // namespace verrandel

namespace verrandel::ui {

class TRowsModel;

class TTableSourceUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TTableSourceUIPackage"; }
    void Bind(QWidget* page) override;

    QLabel* lblSourceSchema = nullptr;  // optional
    QComboBox* cbbSourceSchema = nullptr;
    QCheckBox* chkShowViews = nullptr;  // optional
    QLabel* lblSourceTable = nullptr;   // optional
    QComboBox* cbbSourceTable = nullptr;
};

class TQuerySourceUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TQuerySourceUIPackage"; }
    void Bind(QWidget* page) override;

    QsciScintilla* edtSql = nullptr;
    QCheckBox* chkWordWrap = nullptr;    // optional
    QPushButton* btnGetFields = nullptr;  // optional: "Show Data"
};

// Wraps the package of the source kind ("<kind>_Origin") and adds the preview grid.
class TShowDataSourceUIPackage : public TPartUIPackage {
public:
    explicit TShowDataSourceUIPackage(std::unique_ptr<TUIPackage> origin) : FOrigin(std::move(origin)) {}
    std::string ClassName() const override { return "TShowDataSourceUIPackage"; }
    void Bind(QWidget* page) override;

    TUIPackage& Origin() const { return *FOrigin; }
    QTableView* grdData = nullptr;

private:
    std::unique_ptr<TUIPackage> FOrigin;
};

class TSourceTableView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TSourceTableView(TTableSourceUIPackage& package);
    bool Validate() override;
    // Fills the schema list (the source dictionary's schemas).
    void LoadSchemas(const std::string& selected);
    // Fills the table list of the schema on the screen, keeping the typed name.
    void LoadTables(const std::string& selected);

private:
    void SchemaChanged();
    TTableSourceUIPackage& FPackage;
};

class TSourceQueryView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TSourceQueryView(TQuerySourceUIPackage& package);
    bool Validate() override;
    // A query typed since the last change report is reported now.
    void CommitEdit();
    void ClearEdited() { FEdited = false; }

private:
    TQuerySourceUIPackage& FPackage;
    bool FEdited = false;
};

class TTableSourceController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TTableSourceController"; }
    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;

private:
    TSourceTableView* TableView() const;
};

class TQuerySourceController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TQuerySourceController"; }
    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;
    void CommitPendingEdits() override;
};

// The data-preview wrapper: the controller of the source kind ("<kind>_Origin") as its one
// sub-controller; after each change of the source it shows the sample rows in grdData.
class TShowDataSourceController : public TDataConvertController {
public:
    explicit TShowDataSourceController(std::unique_ptr<TDataConvertController> origin);
    ~TShowDataSourceController() override;
    std::string ClassName() const override { return "TShowDataSourceController"; }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    void LoadFromOptions() override;
    // The source's columns and first rows in the grid.
    void ShowData();

private:
    TDataConvertController* FOrigin;
    QPointer<TRowsModel> FModel;
};

// The source side of a one-item session: the source controller of its kind, on the inner
// source options.
class T1ItemSourceSetController : public TDataConvertController {
public:
    explicit T1ItemSourceSetController(std::unique_ptr<TDataConvertController> source);
    std::string ClassName() const override { return "T1ItemSourceSetController"; }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;

    TSourceOptions& SourceOptions() const;

private:
    TDataConvertController* FSource;
};

}  // namespace verrandel::ui
