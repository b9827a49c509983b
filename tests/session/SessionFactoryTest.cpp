// The session object factory: registrations, class lookup by kind and role, creation by class
// name, the shape-dependent creators and their error texts.
#include <gtest/gtest.h>

#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UOutputer.h"
#include "platform/UErrors.h"
#include "session/SessionTestEnv.h"
#include "session/UDestOptions.h"
#include "session/UItemMapOptions.h"
#include "session/UMruList.h"
#include "session/USourceOptions.h"

namespace verrandel::test {
namespace {

TEST_F(SessionFactoryTest, SessionFilesAreRecognisedByTheirExactExtension) {
    // The match is exact and case-sensitive on the final extension only: "j.uld.bak" and a bare
    // "uld" are refused.
    const std::pair<const char*, bool> cases[] = {
        {"a.uld", true},  {"/x/b.ulq", true}, {"c d.uls", true}, {"e.ula", true}, {"f.ULD", false},
        {"g.Ula", false}, {"h.txt", false},   {"i.ini", false},  {"uld", false},  {"j.uld.bak", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(Factory.IsSessionFile(name), expected) << name;
}

TEST_F(SessionFactoryTest, ConversionTypesAndFileSettings) {
    struct TCase {
        const char* Extension;
        const char* Type;
        const char* Group;
        const char* Filter;
    };
    // Each extension maps to one conversion type, one settings group and one dialog filter, and
    // all four use the "Load" section.
    const TCase cases[] = {
        {".uld", "TableToTable", "TableSessions", "Import From Table Session(*.uld)|*.uld"},
        {".ulq", "QueryToTable", "QuerySessions", "Import From Query Session(*.ulq)|*.ulq"},
        {".uls", "TableSetToTable", "SimilarTablesSessions",
         "Similar Tables To 1 Table Import Session(*.uls)|*.uls"},
        {".ula", "TableSetToTableSet", "AllSessions", "Batch Table Import Session(*.ula)|*.ula"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(Factory.GetConvertTypeOfExtension(c.Extension), c.Type);
        const TSessionFileSetting setting = Factory.GetSessionFileSetting(c.Type);
        EXPECT_EQ(setting.RegistryGroup, c.Group);
        EXPECT_EQ(setting.Filter, c.Filter);
        EXPECT_EQ("." + setting.Extension, c.Extension);
        EXPECT_EQ(setting.Section, "Load");

        // A new session carries the same settings. Its recent-files key is the fixed settings path
        // followed by the group, and it starts with no file name.
        const auto session = Factory.NewSession(*TConvertTypeOptions::NewFromConvertType(c.Type));
        EXPECT_EQ(session->MruList().Key(), std::string("Software\\Corbelix\\Verrandel\\") + c.Group);
        EXPECT_EQ(session->Filter, c.Filter);
        EXPECT_EQ("." + session->DefaultExt, c.Extension);
        EXPECT_EQ(session->SectionName, "Load");
        EXPECT_TRUE(session->FileName.empty());
    }
    // Lookups are case-sensitive both ways, by extension and by type.
    EXPECT_EQ(Factory.GetConvertTypeOfExtension(".ULD"), "");
    EXPECT_EQ(Factory.GetSessionFileSetting("tabletotable").Section, "") << "types match exactly";
}

TEST_F(SessionFactoryTest, ClassLookupByKindAndRole) {
    struct TCase {
        bool Source;
        const char* Kind;
        const char* Role;
        const char* Expected;  // class name or error text
    };
    // An "_Origin" suffix on a kind selects a different UI class. "Result Empty" means the role is
    // registered on that side but the kind has no class. "TryGetValue False" means that side has
    // no such role at all.
    const TCase cases[] = {
        {true, "Table", "SourceOptions", "TableSourceOptions"},
        {true, "Query", "SourceOptions", "QuerySourceOptions"},
        {true, "Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {true, "Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
        {true, "Query_Origin", "SourceController", "QuerySourceController"},
        {true, "Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
        {false, "Table", "DestOptions", "TableDestOptions"},
        {false, "Table", "DestSetContainOptions", "SchemaContainOptions"},
        {true, "Query", "SourceSetChoiceOptions",
         "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: "
         "Query/SourceSetChoiceOptions"},
        {true, "Csv", "SourceOptions",
         "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: "
         "Csv/SourceOptions"},
        {true, "Table", "DestOptions",
         "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error SourceType/ClassType: "
         "Table/DestOptions"},
        {false, "Query", "DestOptions",
         "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error DestType/ClassType: "
         "Query/DestOptions"},
        {false, "Table", "SourceOptions",
         "TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error DestType/ClassType: "
         "Table/SourceOptions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Kind) + "/" + c.Role);
        std::string result;
        const std::string error = ErrorOf([&] {
            result = c.Source ? Factory.GetSourceTypeClass(c.Kind, c.Role)
                              : Factory.GetDestTypeClass(c.Kind, c.Role);
        });
        EXPECT_EQ(result.empty() ? error : result, c.Expected);
    }
}

// A factory with one more source kind whose class does not exist, and one for "Txt".
class TExtendedFactory : public TDBToDBSessionObjectFactory {
public:
    // Registers one source kind whose class name does not exist, and a "Txt" kind backed by the
    // table source class.
    TExtendedFactory() {
        FSourceClasses["SourceOptions"].SetValue("Broken", "NoSuchSourceOptions");
        FSourceClasses["SourceOptions"].SetValue("Txt", "TableSourceOptions");
    }
};

TEST_F(SessionFactoryTest, OptionsAreCreatedByRegisteredName) {
    EXPECT_EQ(Factory.NewSourceOptions("Table")->ClassName(), "TTableSourceOptions");
    EXPECT_EQ(Factory.NewSourceOptions("Query")->ClassName(), "TQuerySourceOptions");
    EXPECT_EQ(Factory.NewDestOptions("Table")->ClassName(), "TTableDestOptions");
    EXPECT_EQ(Factory.NewSourceSetChoiceOptions("Table")->ClassName(), "TSchemaChoiceOptions");
    EXPECT_EQ(Factory.NewDestSetContainOptions("Table")->ClassName(), "TSchemaContainOptions");
    EXPECT_EQ(ErrorOf([&] { Factory.NewDestOptions("Query"); }),
              "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error DestType/ClassType: "
              "Query/DestOptions");

    const TExtendedFactory extended;
    // Creation puts a T before the registered name, so the missing class is reported as
    // TNoSuchSourceOptions.
    EXPECT_EQ(ErrorOf([&] { extended.NewSourceOptions("Broken"); }),
              "Can not find class type: TNoSuchSourceOptions");
    // "Csv" and "Tsv" are looked up as "Txt".
    EXPECT_EQ(extended.NewSourceOptions("Csv")->ClassName(), "TTableSourceOptions");
    EXPECT_EQ(extended.NewSourceOptions("Tsv")->ClassName(), "TTableSourceOptions");
}

TEST_F(SessionFactoryTest, ShapeDecidesTheSetAndItemMapClasses) {
    struct TCase {
        const char* Type;
        const char* SourceSet;
        const char* SetType;
        const char* DestSet;
        const char* ItemMap;
        const char* ItemKind;
    };
    // A single source gives 1-to-1, a table set into one table gives N-to-1, and sets on both
    // sides give N-to-N. The destination item kind is Table in every case.
    const TCase cases[] = {
        {"TableToTable", "T1ItemSourceSetOptions", "SetType1To1", "T1ItemDestSetOptions",
         "T1To1ItemMapOptions", "Table"},
        {"QueryToTable", "T1ItemSourceSetOptions", "SetType1To1", "T1ItemDestSetOptions",
         "T1To1ItemMapOptions", "Query"},
        {"TableSetToTable", "TNItemSourceSetOptions", "SetTypeNTo1", "T1ItemDestSetOptions",
         "TNTo1ItemMapOptions", "Table"},
        {"TableSetToTableSet", "TNItemSourceSetOptions", "SetTypeNToN", "TNItemDestSetOptions",
         "TNToNItemMapOptions", "Table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        const auto type = TConvertTypeOptions::NewFromConvertType(c.Type);
        const auto source = Factory.NewSourceSetOptions(*type);
        EXPECT_EQ(source->ClassName(), c.SourceSet);
        EXPECT_EQ(source->ItemKind(), c.ItemKind);
        EXPECT_EQ(source->Inner().SetType, c.SetType);
        const auto dest = Factory.NewDestSetOptions(*type);
        EXPECT_EQ(dest->ClassName(), c.DestSet);
        EXPECT_EQ(dest->ItemKind(), "Table");
        EXPECT_EQ(Factory.NewItemMapOptions(*type)->ClassName(), c.ItemMap);

        // The session holds the six models in file order, the item map bound to both sides.
        const auto session = Factory.NewSession(*type);
        std::vector<std::string> classes;
        for (const TDataConvertModel* model : session->Models()) classes.push_back(model->ClassName());
        EXPECT_EQ(classes, (std::vector<std::string>{"TConvertTypeOptions", c.SourceSet, c.DestSet, c.ItemMap,
                                                     "TConvertRowsSelectOptions", "TConvertMiscOptions"}));
        // The item map is bound to this session's own sets, not to copies.
        EXPECT_EQ(session->ItemMapOptions().SourceSet(), &session->SourceSetOptions());
        EXPECT_EQ(session->ItemMapOptions().DestSet(), &session->DestSetOptions());
        EXPECT_EQ(session->ConvertTypeOptions().ConvertType, c.Type);
    }
}

TEST_F(SessionFactoryTest, InvalidShapeAndKindsAreRefused) {
    const auto type = TConvertTypeOptions::NewFromConvertType("TableToTableSet");
    // TableToTableSet has no creator for any of the three parts. Each error joins the method name
    // to a description of the options, whose SourceStoreType is empty.
    const std::string description =
        " Error ConvertTypeOptions: ConvertType: TableToTableSet, SourceType: Table, DestType: TableSet, "
        "SourceStoreType: ";
    EXPECT_EQ(ErrorOf([&] { Factory.NewItemMapOptions(*type); }),
              "TConvertSessionObjectFactory.NewItemMapOptions" + description);
    EXPECT_EQ(ErrorOf([&] { Factory.NewSourceSetOptions(*type); }),
              "TConvertSessionObjectFactory.NewSourceSetOptions" + description);
    EXPECT_EQ(ErrorOf([&] { Factory.NewDestSetOptions(*type); }),
              "TConvertSessionObjectFactory.NewDestSetOptions" + description);
    // NewSession fails with the source-set error, so it creates the source set before the
    // destination set and the item map.
    EXPECT_EQ(ErrorOf([&] { Factory.NewSession(*type); }),
              "TConvertSessionObjectFactory.NewSourceSetOptions" + description);

    // Column halves exist only for set kinds; Table on the source side and Query on the
    // destination side are refused.
    EXPECT_EQ(ErrorOf([&] { Factory.NewItemMapSourceColumnOptions("Table"); }),
              "TDBToDBSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: Table");
    EXPECT_EQ(ErrorOf([&] { Factory.NewItemMapDestColumnOptions("Query"); }),
              "TDBToDBSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: Query");
    EXPECT_EQ(Factory.NewItemMapSourceColumnOptions("TableSet")->ClassName(),
              "TTableItemMapSourceColumnOptions");
    EXPECT_EQ(Factory.NewItemMapDestColumnOptions("TableSet")->ClassName(), "TTableItemMapDestColumnOptions");
}

TEST_F(SessionFactoryTest, SetWordsExecutorAndOutputer) {
    EXPECT_EQ(TConvertSessionObjectFactory::GetSetItemsWord("TableSet"), "tables");
    EXPECT_EQ(TConvertSessionObjectFactory::GetSetItemsWord("MongoCollectionSet"), "collections");
    // The word for TableSet is "tables" and for MongoCollectionSet is "collections"; Table is
    // answered with "files".
    EXPECT_EQ(TConvertSessionObjectFactory::GetSetItemsWord("Table"), "files");

    EXPECT_NE(dynamic_cast<TConvertSessionExecutor*>(Factory.NewExecutor().get()), nullptr);
    const auto outputer = Factory.NewOutputer("/tmp/run.log");
    ASSERT_NE(dynamic_cast<TLogConvertOutputer*>(outputer.get()), nullptr);
    EXPECT_EQ(outputer->LogFile(), "/tmp/run.log");
    // The global accessor returns the fixture's Factory, so the fixture must have installed it.
    EXPECT_EQ(&ConvertSessionObjectFactory(), &Factory);
}

TEST(SessionFactoryGlobal, MissingFactoryIsAnError) {
    // With every session global null, the accessor throws instead of handing back a null factory.
    const TScopedSessionGlobals none(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_THROW(ConvertSessionObjectFactory(), EVerrandelError);
}

}  // namespace
}  // namespace verrandel::test
