// The main-window commands of the workbench: SQL windows, the object trees' table commands and
// the database information dialog. Arguments: a side ("Source" or "Target"), optionally followed
// by tab-separated details (a file, or a schema and a table).
#include <QFileDialog>
#include <QMessageBox>

#include "app/UDBConvertApp.h"
#include "app/UGlobals.h"
#include "connect/UDBObjectFactory.h"
#include "connect/USqlExecutor.h"
#include "dac/UUniConnection.h"
#include "ddl/UTableCreator.h"
#include "metadata/UDBDictionary.h"
#include "platform/UStrUtils.h"
#include "session/UDataConvertModel.h"
#include "session/UDestTableCreator.h"
#include "session/UMruList.h"
#include "ui/UCreateTableForm.h"
#include "ui/UDataViewer.h"
#include "ui/UGuiCommands.h"
#include "ui/UGuiUserPrompt.h"
#include "workbench/USqlForm.h"

namespace verrandel::ui {
namespace {

// The parsed form of a table command's argument: the side, then a schema and a table, each left
// empty when the argument has fewer tab-separated parts.
struct TTableArgument {
    std::string Side;
    std::string Schema;
    std::string Table;
};

// For example, "Target\tdbo\tOrders" gives side Target, schema dbo and table Orders, while
// "Source" alone gives an empty schema and an empty table.
TTableArgument ParseTableArgument(const std::string& argument) {
    const std::vector<std::string> parts = SplitNameList(argument, '\t');
    TTableArgument result;
    result.Side = parts[0];
    result.Schema = parts.size() > 1 ? parts[1] : std::string();
    result.Table = parts.size() > 2 ? parts[2] : std::string();
    return result;
}

// Any side that SameText does not match to "Target" selects the source factory, so an unknown side
// falls back to the source.
TDBObjectFactory* FactoryOf(const std::string& side) {
    return SameText(side, "Target") ? GDestDBObjectFactory : GSourceDBObjectFactory;
}

// Each link of the chain is checked in turn, so a missing factory or a missing connection object
// counts as not connected instead of being dereferenced.
bool Connected(const TDBObjectFactory* factory) {
    return factory != nullptr && factory->GetConnection() != nullptr && factory->GetConnection()->Connected();
}

// The side's factory once it is logged on (asking for the logon when it is not); null when the
// person gave up.
TDBObjectFactory* LoggedOnFactory(IWorkspace& workspace, const std::string& side) {
    // A logon is offered only when the side is not connected. The global factory is then read and
    // checked again, so the result is null unless this side is connected after the logon.
    if (!Connected(FactoryOf(side)) && !workspace.Logon()) {
        return nullptr;
    }
    TDBObjectFactory* factory = FactoryOf(side);
    return Connected(factory) ? factory : nullptr;
}

void ShowError(IWorkspace& workspace, const std::exception& error) {
    QMessageBox::critical(workspace.Window(), QStringLiteral("Error"), QString::fromStdString(error.what()));
}

// Runs a command body and shows a database error the way the main window shows errors.
template <class Body>
void Guarded(IWorkspace& workspace, Body body) {
    // Only errors derived from std::exception are caught and shown; any other exception leaves the
    // command.
    try {
        body();
    } catch (const std::exception& e) {
        ShowError(workspace, e);
    }
}

// The form is added to the workspace as a child window captioned "Query" and is returned, so the
// caller can load or run SQL in it.
TSqlForm* NewSqlWindow(IWorkspace& workspace, TDBObjectFactory& factory) {
    TSqlForm* form = TSqlForm::ForFactory(factory);
    form->SetWorkspace(&workspace);
    workspace.AddChildWindow(form, QStringLiteral("Query"));
    return form;
}

// The table named by the argument when it is a table of the side (not a view); else the
// "Please select a table." box and false.
bool RequireTable(IWorkspace& workspace, TDBObjectFactory& factory, const TTableArgument& table) {
    // Names are compared exactly (==) against the tables GetTables lists for the schema. An empty
    // table name skips the lookup, so the box is always shown in that case.
    bool found = false;
    if (!table.Table.empty()) {
        for (const std::string& name : factory.GetDictionary()->GetTables(table.Schema)) {
            found = found || name == table.Table;
        }
    }
    if (!found) {
        QMessageBox::information(workspace.Window(), QStringLiteral("Information"),
                                 QStringLiteral("Please select a table."));
    }
    return found;
}

void RunNewSqlWindow(IWorkspace& workspace, const std::string& argument) {
    // An empty argument opens the window on the source side.
    const std::string side = argument.empty() ? "Source" : argument;
    Guarded(workspace, [&]() {
        if (TDBObjectFactory* factory = LoggedOnFactory(workspace, side)) {
            NewSqlWindow(workspace, *factory);
        }
    });
}

void RunOpenSqlFile(IWorkspace& workspace, const std::string& argument) {
    const std::vector<std::string> parts = SplitNameList(argument, '\t');
    // Without an argument, the side is the source when it is connected and the target otherwise;
    // LoggedOnFactory then asks for a logon if that side is not connected.
    std::string side =
        !argument.empty() ? parts[0] : (Connected(GSourceDBObjectFactory) ? "Source" : "Target");
    std::string file = parts.size() > 1 ? parts[1] : std::string();
    // When the argument names no file, the person picks one. Cancelling the dialog gives an empty
    // name and ends the command before any logon.
    if (file.empty()) {
        file = QFileDialog::getOpenFileName(workspace.Window(), QStringLiteral("Open Sql File"), {},
                                            QStringLiteral("Sql file (*.sql)"))
                   .toStdString();
        if (file.empty()) {
            return;
        }
    }
    Guarded(workspace, [&]() {
        if (TDBObjectFactory* factory = LoggedOnFactory(workspace, side)) {
            TSqlForm* form = NewSqlWindow(workspace, *factory);
            form->LoadSqlFile(QString::fromStdString(file));
            // The file is added to the "SqlFileList" recent list only after the window has loaded
            // it; if the load throws, the list is not changed and the error box is shown.
            TMruList("SqlFileList").Add(file);
        }
    });
}

void RunCreateTable(IWorkspace& workspace, const std::string& argument) {
    Guarded(workspace, [&]() {
        // Creating a table defaults to the target side.
        if (TDBObjectFactory* factory = LoggedOnFactory(workspace, argument.empty() ? "Target" : argument)) {
            TNewTableCreator creator(factory);
            creator.Execute(NewCreateTableDialog(workspace.Window()));
        }
    });
}

// Runs body with the side's factory when the argument names one of its tables.
template <class Body>
void WithTable(IWorkspace& workspace, const std::string& argument, Body body) {
    // The argument is parsed outside Guarded; errors from the logon, the table check or the body
    // are shown in the error box.
    const TTableArgument table = ParseTableArgument(argument);
    Guarded(workspace, [&]() {
        TDBObjectFactory* factory = LoggedOnFactory(workspace, table.Side);
        if (factory != nullptr && RequireTable(workspace, *factory, table)) {
            body(*factory, table);
        }
    });
}

void RunDropTable(IWorkspace& workspace, const std::string& argument) {
    WithTable(workspace, argument, [&](TDBObjectFactory& factory, const TTableArgument& table) {
        TGuiUserPrompt prompt(workspace.Window());
        // The table is dropped only after the person confirms. The dictionary's DROP statement for
        // the schema and table is run as a script.
        if (prompt.Confirm("Drop table " + table.Table + "?")) {
            factory.GetSqlExecutor()->ExecuteScript(
                factory.GetDictionary()->GetDropTableSql(table.Schema, table.Table));
        }
    });
}

void RunViewTableStruct(IWorkspace& workspace, const std::string& argument) {
    WithTable(workspace, argument, [&](TDBObjectFactory& factory, const TTableArgument& table) {
        // The form is destroyed at the end of the lambda, before the creator and info declared
        // above it, so both stay valid for as long as the read-only modal form uses them.
        const std::unique_ptr<TTableInfo> info =
            factory.GetDictionary()->GetTableInfo(table.Schema, table.Table);
        std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(factory.GetDBType());
        TCreateTableForm form(workspace.Window());
        form.SetTableCreator(creator.get());
        form.SetDictionary(factory.GetDictionary());
        form.LoadFromTableInfo(*info);
        form.SetReadOnly(true);
        form.ShowModal();
    });
}

void RunViewTableData(IWorkspace& workspace, const std::string& argument) {
    // Unlike the drop and structure commands, this one skips RequireTable; it opens a SQL window
    // with the dictionary's select-all statement and runs it at once.
    const TTableArgument table = ParseTableArgument(argument);
    Guarded(workspace, [&]() {
        if (TDBObjectFactory* factory = LoggedOnFactory(workspace, table.Side)) {
            TSqlForm* form = NewSqlWindow(workspace, *factory);
            form->SetSqlText(
                QString::fromStdString(factory->GetDictionary()->GetSelectAllSql(table.Schema, table.Table)));
            form->RunNow();
        }
    });
}

void RunDatabaseInformation(IWorkspace& workspace, const std::string&) {
    Guarded(workspace, [&]() {
        // No logon is asked for here: the dialog is given DBInfo of both global factories as they
        // stand.
        TDBInfoDlg dialog(DBInfo(GSourceDBObjectFactory), DBInfo(GDestDBObjectFactory), workspace.Window());
        dialog.exec();
    });
}

// Each registrar, a namespace-scope constant, pairs a command name with its handler when this
// file's static objects are initialised.
const TGuiCommandRegistrar KNewSqlWindow("NewSqlWindow", RunNewSqlWindow);
const TGuiCommandRegistrar KOpenSqlFile("OpenSqlFile", RunOpenSqlFile);
const TGuiCommandRegistrar KCreateTable("CreateTable", RunCreateTable);
const TGuiCommandRegistrar KDropTable("DropTable", RunDropTable);
const TGuiCommandRegistrar KViewTableStruct("ViewTableStruct", RunViewTableStruct);
const TGuiCommandRegistrar KViewTableData("ViewTableData", RunViewTableData);
const TGuiCommandRegistrar KDatabaseInformation("DatabaseInformation", RunDatabaseInformation);

}  // namespace
}  // namespace verrandel::ui
