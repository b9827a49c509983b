// The wizard framework without a database: packages find their controls by name, views suspend
// the signals they wired, controllers report their failures as specified, and the field map's
// automatic map and checks.
#include <QComboBox>
#include <QSignalSpy>

#include "session/UDataConvertModel.h"
#include "session/UTableSourceOptions.h"
#include "support/gui/GuiTestSupport.h"
#include "ui/UConvertExecuteController.h"
#include "ui/UDestControllers.h"
#include "ui/UFieldMapController.h"
#include "ui/USourceControllers.h"
#include "ui/USummaryControllers.h"
#include "ui/UWizardGrids.h"
#include "ui/UWizardPages.h"

namespace verrandel::ui {
namespace {

// Binds the package to the page and returns the text of an EVerrandelError thrown by Bind, or
// "(bound)" when Bind returns normally; exceptions of any other type pass on to the test.
std::string BindError(TUIPackage& package, QWidget* page) {
    try {
        package.Bind(page);
    } catch (const EVerrandelError& e) {
        return e.what();
    }
    return "(bound)";
}

// Each package binds to its own page type, then fails on a bare TWizardDlg with the same object
// name, so the message differs from the bound case only by the missing control.
TEST(WizardFrameworkTest, PackagesFindTheirControlsOnTheirPagesAndNameAMissingOne) {
    struct Case {
        std::unique_ptr<TUIPackage> Package;
        std::unique_ptr<TWizardDlg> Page;
        const char* EmptyPageError;
    };
    // The query package reaches Bind wrapped in a TShowDataSourceUIPackage, and TFieldMapUIPackage
    // shares TSetTableDlg with the destination table package but looks for its own grid there.
    Case cases[] = {
        {std::make_unique<TTableSourceUIPackage>(), std::make_unique<TOpenTableDlg>(),
         "Can not find 'cbbSourceSchema' in 'TOpenTableDlg'"},
        {std::make_unique<TShowDataSourceUIPackage>(std::make_unique<TQuerySourceUIPackage>()),
         std::make_unique<TOpenQueryDlg>(), "Can not find 'edtSql' in 'TOpenQueryDlg'"},
        {std::make_unique<TTableDestUIPackage>(), std::make_unique<TSetTableDlg>(),
         "Can not find 'cbbDestSchema' in 'TSetTableDlg'"},
        {std::make_unique<TFieldMapUIPackage>(), std::make_unique<TSetTableDlg>(),
         "Can not find 'grdFields' in 'TSetTableDlg'"},
        {std::make_unique<TConvertMiscUIPackage>(), std::make_unique<TPreviewSummaryDlg>(),
         "Can not find 'edtErrorsToAllow' in 'TPreviewSummaryDlg'"},
        {std::make_unique<TConvertExecuteUIPackage>(), std::make_unique<TOutputDlg>(),
         "Can not find 'pbConvert' in 'TOutputDlg'"},
    };
    for (Case& c : cases) {
        // The object name is streamed on failure so the case that broke can be told apart.
        EXPECT_EQ(BindError(*c.Package, c.Page.get()), "(bound)") << c.Page->objectName().toStdString();
        // Built from the Latin-1 bytes of the real page's object name, so the expected message can
        // name that page type.
        TWizardDlg empty(c.Page->objectName().toLatin1().constData());
        EXPECT_EQ(BindError(*c.Package, &empty), c.EmptyPageError);
    }
    // A control of the right name but the wrong kind is not taken either.
    TWizardDlg wrong("TSetTableDlg");
    // Parented to the page, so Qt deletes it with the page.
    auto* impostor = new QWidget(&wrong);
    impostor->setObjectName("cbbDestSchema");
    // The plain QWidget carries the exact name this package asks for, yet Bind reports it as not
    // found, the same as a missing control.
    TDestSchemaUIPackage schema;
    EXPECT_EQ(BindError(schema, &wrong), "Can not find 'cbbDestSchema' in 'TSetTableDlg'");
}

// Suspending counts: each SuspendEvents needs its own ResumeEvents before wired signals reach the
// view again.
TEST(WizardFrameworkTest, ViewSuspendsAndResumesTheSignalsItWired) {
    TOpenTableDlg page;
    TTableSourceUIPackage package;
    package.Bind(&page);
    // Built after Bind so the package's control pointers are already set; WiredEvents lists
    // "control.event" in the order the view connected them.
    TSourceTableView view(package);
    EXPECT_EQ(view.WiredEvents(),
              (std::vector<std::string>{"cbbSourceSchema.OnSelect", "cbbSourceSchema.OnExit", "chkShowViews.OnClick",
                                        "cbbSourceTable.OnSelect", "cbbSourceTable.OnExit"}));
    // Counts Changed emissions, which only a signal that gets through to the view can cause.
    QSignalSpy changed(&view, &TDataConvertView::Changed);
    package.cbbSourceTable->addItem("t1");

    view.SuspendEvents();
    view.SuspendEvents();
    // Emitting activated directly runs the wired handler without user input; here the view is
    // suspended twice.
    emit package.cbbSourceTable->activated(0);
    view.ResumeEvents();
    // One resume has undone only one of the two suspends, so this emission is still dropped.
    emit package.cbbSourceTable->activated(0);
    EXPECT_EQ(changed.count(), 0) << "still suspended once";
    view.ResumeEvents();
    // Both suspends are resumed, so this activation reaches the view and Changed is emitted
    // exactly once.
    emit package.cbbSourceTable->activated(0);
    EXPECT_EQ(changed.count(), 1);
}

// A concrete model whose ClassName appears as "Real type" in the cast error; the other overrides
// only make it instantiable.
class TFailingModel : public TDataConvertModel {
public:
    std::string ClassName() const override { return "TFailingModel"; }
    void SaveToFile(const std::string&, const std::string&) const override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }
};

// LoadFromOptions always throws; SaveToOptions asks for the options as TTableSourceOptions, which
// fails when the options are any other model.
class TLeaf : public TDataConvertController {
public:
    std::string ClassName() const override { return "TLeaf"; }
    void LoadFromOptions() override { throw EVerrandelError("no screen"); }
    void SaveToOptions() override { OptionsAs<TTableSourceOptions>("TTableSourceOptions"); }
};

// Adds a sub-controller in its constructor but does not override InitUIForSubControllers, which
// Init reports as an error naming this class.
class TParentWithoutInit : public TDataConvertController {
public:
    TParentWithoutInit() { AddSubController(std::make_unique<TLeaf>()); }
    std::string ClassName() const override { return "TParentWithoutInit"; }
};

// Same pattern as BindError: the EVerrandelError text, or "(no error)" when the action returns.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EVerrandelError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(WizardFrameworkTest, ControllersReportTheirFailuresAsTheSessionErrors) {
    TParentWithoutInit parent;
    TPartUIPackage package;
    EXPECT_EQ(ErrorOf([&] { parent.Init(&package); }),
              "Should inherited InitUIForSubControllers for TParentWithoutInit");
    // The parent's load fails with the generic session message, not the leaf's own "no screen"
    // text.
    EXPECT_EQ(ErrorOf([&] { parent.LoadSessionOptions(); }), "Can not load session");

    TLeaf leaf;
    TFailingModel model;
    // The leaf's options are a TFailingModel, so its cast to TTableSourceOptions cannot succeed.
    leaf.SetOptions(&model);
    // Through SaveSessionOptions the cast failure surfaces only as the generic message; calling
    // SaveToOptions directly shows the detailed cast text.
    EXPECT_EQ(ErrorOf([&] { leaf.SaveSessionOptions(); }), "Can not save session");
    EXPECT_EQ(ErrorOf([&] { leaf.SaveToOptions(); }),
              "Cast Error: TDataConvertModel to TTableSourceOptions, Real type: TFailingModel");
}

// Rows with only Source set; Field, Include and NullIf keep their defaults.
std::vector<TFieldMapRow> Rows(std::initializer_list<const char*> sources) {
    std::vector<TFieldMapRow> rows;
    for (const char* source : sources) {
        TFieldMapRow row;
        row.Source = source;
        rows.push_back(row);
    }
    return rows;
}

// The Field of each row in row order, so a whole mapping compares as one vector.
std::vector<std::string> Fields(const std::vector<TFieldMapRow>& rows) {
    std::vector<std::string> fields;
    for (const auto& row : rows) {
        fields.push_back(row.Field);
    }
    return fields;
}

// In the first case " ID " finds "id" after trimming and ignoring case, and ".", ":" and "\" match
// "_"; "other" finds nothing and, with 5 rows against 4 fields, gets no positional field. In the
// last case 2 rows against 3 fields leave "n1" empty while "b" still finds "B".
TEST(WizardFrameworkTest, AutomaticMapTakesTheSameNameThenUnderscoresThenThePosition) {
    struct Case {
        std::vector<TFieldMapRow> Rows;
        std::vector<std::string> Dest;
        std::vector<std::string> Expected;
    } cases[] = {
        {Rows({" ID ", "a.b", "x:y", "p\\q", "other"}), {"id", "a_b", "x_y", "p_q"}, {"id", "a_b", "x_y", "p_q", ""}},
        // Exactly as many fields as rows: unmatched rows take the field at their position.
        {Rows({"n1", "b", "n3"}), {"f1", "B", "f3"}, {"f1", "B", "f3"}},
        {Rows({"n1", "b"}), {"f1", "B", "f3"}, {"", "B"}},
    };
    for (auto& c : cases) {
        // The third argument is the number of source columns, here equal to the row count.
        ASSERT_TRUE(AutoMapFields(c.Rows, c.Dest, c.Rows.size()));
        EXPECT_EQ(Fields(c.Rows), c.Expected);
        for (const auto& row : c.Rows) {
            // NullIf is emptied on every row, matched or not.
            EXPECT_EQ(row.NullIf, "") << "an automatic map leaves no NULLIF text";
        }
    }
    // No destination fields, or fewer source columns than rows: the map does not run.
    auto rows = Rows({"a"});
    EXPECT_FALSE(AutoMapFields(rows, {}, 1));
    EXPECT_FALSE(AutoMapFields(rows, {"a"}, 0));
    EXPECT_EQ(rows[0].NullIf, "NULL");
}

TEST(WizardFrameworkTest, FieldMapChecksNameTheFirstProblemInOrder) {
    // Rows with only Include and Field set, from (include, field) pairs.
    auto map = [](std::initializer_list<std::pair<bool, const char*>> rows) {
        std::vector<TFieldMapRow> result;
        for (const auto& [include, field] : rows) {
            TFieldMapRow row;
            row.Include = include;
            row.Field = field;
            result.push_back(row);
        }
        return result;
    };
    // Row is the zero-based row the message points at, or -1 when none; the message numbers rows
    // from 1, so "#2" goes with Row 1.
    struct Case {
        std::vector<TFieldMapRow> Rows;
        std::string UpdateKey;
        std::string Message;
        int Row;
    } cases[] = {
        {map({{false, "a"}, {false, "b"}}), "", "please select table fields.", 0},
        {map({{true, "a"}, {true, " "}}), "", "please config field #2", 1},
        {map({{true, "a"}, {false, "a"}, {true, "b"}, {true, "A"}}), "", "field #4 should not same as field #1 please change it.", 3},
        {map({{true, "a"}, {true, "b"}}), "a,b", "Please check Update Key: a,b", -1},
        {map({{true, "a"}, {false, "id"}}), "id", "Please check Update Key: id", -1},
        {map({{true, "id"}, {true, "b"}}), "id", "", -1},
    };
    for (const auto& c : cases) {
        const TFieldMapProblem problem = CheckFieldMap(c.Rows, c.UpdateKey);
        EXPECT_EQ(problem.Message, c.Message);
        EXPECT_EQ(problem.Row, c.Row) << c.Message;
    }
}

}  // namespace
}  // namespace verrandel::ui
