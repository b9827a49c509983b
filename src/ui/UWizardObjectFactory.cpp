/*
 * Keeps the registry from which a wizard gets its UI packages, controllers and step pages;
 * RegisterProduct fills it once, on the first call of Instance. Building goes through names: a
 * source or destination kind plus a role resolve to a class name in FSource or FDest. That name
 * then resolves to a creator in FPackages or FControllers, and a failed lookup at either stage
 * throws EVerrandelError. Shape-dependent parts are keyed by the shape prefix that ShapeOf gives
 * plus an operation name. Table and Query sources are built wrapped: their registered name leads
 * to a ShowData wrapper around the class registered under the kind's "_Origin" entry.
 */
#include "ui/UWizardObjectFactory.h"

#include "app/ULog.h"
#include "session/UConvertTypeOptions.h"
#include "ui/UConvertExecuteController.h"
#include "ui/UDestControllers.h"
#include "ui/UFieldMapController.h"
#include "ui/USourceControllers.h"
#include "ui/USummaryControllers.h"
#include "ui/UWizardPages.h"

namespace verrandel::ui {
namespace {

// The prefix joins the operation name to form a map key: OneToOne with "NewDestAreaUIPackage"
// gives "1To1/NewDestAreaUIPackage".
const char* ShapeName(TConvertShape shape) {
    switch (shape) {
        case TConvertShape::OneToOne: return "1To1/";
        case TConvertShape::ManyToOne: return "NTo1/";
        case TConvertShape::ManyToMany: return "NToN/";
    }
    // Any other value gives an empty prefix.
    return "";
}

bool IsSetDest(const std::string& kind) {
    // Set destinations have no field map of their own: they get an empty part and a null
    // controller.
    return kind == "TableSet" || kind == "MongoCollectionSet";
}

std::string Origin(const std::string& kind) {
    // "Table" gives "Table_Origin", the key under which the unwrapped classes are registered.
    return kind + "_Origin";
}

void RegisterProduct(TWizardObjectFactory& f) {
    // Classes made by name.
    f.RegisterPackageClass("TableSourceUIPackage", [] { return std::make_unique<TTableSourceUIPackage>(); });
    f.RegisterPackageClass("QuerySourceUIPackage", [] { return std::make_unique<TQuerySourceUIPackage>(); });
    f.RegisterPackageClass("TableDestUIPackage", [] { return std::make_unique<TTableDestUIPackage>(); });
    f.RegisterControllerClass("TableSourceController", [] { return std::make_unique<TTableSourceController>(); });
    f.RegisterControllerClass("QuerySourceController", [] { return std::make_unique<TQuerySourceController>(); });
    f.RegisterControllerClass("TableDestController", [] { return std::make_unique<TTableDestController>(); });

    // Source kinds; "Table" and "Query" are shown through the data-preview wrapper.
    for (const char* kind : {"Table", "Query"}) {
        // "Table_Origin" under role "SourceUIPackage" maps to "TableSourceUIPackage", while plain
        // "Table" maps to the wrapper name that NewSourceUIPackage recognises.
        const std::string name = kind;
        f.RegisterSource(Origin(name), "SourceUIPackage", name + "SourceUIPackage");
        f.RegisterSource(Origin(name), "SourceController", name + "SourceController");
        f.RegisterSource(name, "SourceUIPackage", "ShowDataSourceUIPackage");
        f.RegisterSource(name, "SourceController", "ShowDataSourceController");
    }
    // Destinations are not wrapped.
    f.RegisterDest("Table", "DestUIPackage", "TableDestUIPackage");
    f.RegisterDest("Table", "DestController", "TableDestController");

    // Pages.
    f.RegisterWizardDlg("Table", "Source", [](QWidget* p) { return new TOpenTableDlg(p); });
    f.RegisterWizardDlg("Query", "Source", [](QWidget* p) { return new TOpenQueryDlg(p); });
    f.RegisterWizardDlg("Table", "Dest", [](QWidget* p) { return new TSetTableDlg(p); });
    f.RegisterWizardDlg("Table", "Summary", [](QWidget* p) { return new TPreviewSummaryDlg(p); });
    f.RegisterWizardDlg("Table", "Convert", [](QWidget* p) { return new TOutputDlg(p); });
    f.RegisterWizardDlg("Query", "Convert", [](QWidget* p) { return new TOutputDlg(p); });

    // One-to-one: one source item, one destination table, no item map.
    using S = TConvertShape;
    // In one-to-one, the source area is the source kind's own package, and its controller wraps
    // the kind's source controller in a one-item set controller.
    f.RegisterShapePackage(S::OneToOne, "NewSourceAreaUIPackage",
                           [](TWizardObjectFactory& w, const TConvertTypeOptions& t) {
                               return w.NewSourceUIPackage(t.SourceType);
                           });
    f.RegisterShapeController(S::OneToOne, "NewSourceSetController",
                              [](TWizardObjectFactory& w, const TConvertTypeOptions& t) {
                                  return std::make_unique<T1ItemSourceSetController>(
                                      w.NewSourceController(t.SourceType));
                              });
    // OneToOne and ManyToOne share the destination parts, an empty item-map part and a null
    // item-map controller. ManyToMany gets no entries here, so asking for its parts throws.
    for (S shape : {S::OneToOne, S::ManyToOne}) {
        f.RegisterShapePackage(shape, "NewDestAreaUIPackage", [](TWizardObjectFactory& w, const TConvertTypeOptions& t) {
            return w.NewDestUIPackage(t.DestType);
        });
        f.RegisterShapeController(shape, "NewDestSetController",
                                  [](TWizardObjectFactory& w, const TConvertTypeOptions& t) {
                                      return std::make_unique<T1ItemDestSetController>(
                                          w.NewDestController(t.DestType));
                                  });
        f.RegisterShapePackage(shape, "NewItemMapUIPackage", [](TWizardObjectFactory&, const TConvertTypeOptions&) {
            return std::make_unique<TPartUIPackage>();
        });
        f.RegisterShapeController(shape, "NewItemMapController",
                                  [](TWizardObjectFactory&, const TConvertTypeOptions&) {
                                      return std::make_unique<TNullController>("TNullItemMapController");
                                  });
    }
    f.RegisterShapePackage(S::OneToOne, "NewExecuteUIPackage", [](TWizardObjectFactory&, const TConvertTypeOptions&) {
        return std::make_unique<TConvertExecuteUIPackage>();
    });
    // The key is matched exactly as spelled here.
    f.RegisterShapeController(S::OneToOne, "NewExcuteController",
                              [](TWizardObjectFactory&, const TConvertTypeOptions&) {
                                  return std::make_unique<TConvertSessionExecuteController>();
                              });
}

}  // namespace

TConvertShape ShapeOf(const TConvertTypeOptions& type, const std::string& operation) {
    // The first matching test wins; a type that fits none of the three throws, naming the
    // operation.
    if (type.IsOneToOne()) {
        return TConvertShape::OneToOne;
    }
    if (type.IsManyToOne()) {
        return TConvertShape::ManyToOne;
    }
    if (type.IsManyToMany()) {
        return TConvertShape::ManyToMany;
    }
    throw EVerrandelError("TConvertSessionObjectFactory." + operation + " Error ConvertTypeOptions: " + type.TypeText());
}

TWizardObjectFactory& TWizardObjectFactory::Instance() {
    // The lambda runs once, and the factory is allocated and never freed, so returned references
    // stay valid until the program ends.
    static TWizardObjectFactory* factory = [] {
        auto* made = new TWizardObjectFactory;
        RegisterProduct(*made);
        return made;
    }();
    return *factory;
}

void TWizardObjectFactory::RegisterPackageClass(const std::string& name, TPackageCreator creator) {
    // Registering a name again replaces its creator, as every Register method here does.
    FPackages[name] = std::move(creator);
}

void TWizardObjectFactory::RegisterControllerClass(const std::string& name, TControllerCreator creator) {
    FControllers[name] = std::move(creator);
}

void TWizardObjectFactory::RegisterSource(const std::string& kind, const std::string& role,
                                          const std::string& className) {
    // The tables are indexed by role first, then by kind.
    FSource[role][kind] = className;
}

void TWizardObjectFactory::RegisterDest(const std::string& kind, const std::string& role,
                                        const std::string& className) {
    FDest[role][kind] = className;
}

void TWizardObjectFactory::RegisterWizardDlg(const std::string& itemKind, const std::string& dlgKind,
                                             TPageCreator creator) {
    FPages[itemKind + "/" + dlgKind] = std::move(creator);
}

void TWizardObjectFactory::RegisterShapePackage(TConvertShape shape, const std::string& operation,
                                                TShapePackageCreator creator) {
    FShapePackages[ShapeName(shape) + operation] = std::move(creator);
}

void TWizardObjectFactory::RegisterShapeController(TConvertShape shape, const std::string& operation,
                                                   TShapeControllerCreator creator) {
    FShapeControllers[ShapeName(shape) + operation] = std::move(creator);
}

std::string TWizardObjectFactory::Lookup(const std::map<std::string, std::map<std::string, std::string>>& table,
                                         const std::string& side, const std::string& kind,
                                         const std::string& role) {
    const std::string where = "TConvertSessionObjectFactory.Get" + side + "TypeClass ";
    const auto roleIt = table.find(role);
    // An unknown role throws a "TryGetValue False" error; an unknown kind or an empty class name
    // throws "Result Empty".
    if (roleIt == table.end()) {
        throw EVerrandelError(where + "TryGetValue False Error " + side + "Type/ClassType: " + kind + "/" + role);
    }
    // Csv and Tsv are looked up under "Txt", though the error text still shows the kind that was
    // asked for.
    const std::string lookedUp = kind == "Csv" || kind == "Tsv" ? "Txt" : kind;
    const auto kindIt = roleIt->second.find(lookedUp);
    if (kindIt == roleIt->second.end() || kindIt->second.empty()) {
        throw EVerrandelError(where + "Result Empty Error " + side + "Type/ClassType: " + kind + "/" + role);
    }
    return kindIt->second;
}

std::string TWizardObjectFactory::GetSourceTypeClass(const std::string& kind, const std::string& role) const {
    return Lookup(FSource, "Source", kind, role);
}

std::string TWizardObjectFactory::GetDestTypeClass(const std::string& kind, const std::string& role) const {
    return Lookup(FDest, "Dest", kind, role);
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewPackageByName(const std::string& name) const {
    const auto it = FPackages.find(name);
    if (it == FPackages.end()) {
        // The error is logged before it is thrown.
        TLog::Global().Error("Can not find class type: " + name);
        throw EVerrandelError("Can not find class type: " + name);
    }
    return it->second();
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewControllerByName(const std::string& name) const {
    const auto it = FControllers.find(name);
    if (it == FControllers.end()) {
        TLog::Global().Error("Can not find class type: " + name);
        throw EVerrandelError("Can not find class type: " + name);
    }
    return it->second();
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewSourceUIPackage(const std::string& kind) const {
    const std::string name = GetSourceTypeClass(kind, "SourceUIPackage");
    // For "Table", the lookup gives the wrapper name, so the call recurses with "Table_Origin",
    // builds "TableSourceUIPackage" by name and wraps it.
    if (name == "ShowDataSourceUIPackage") {
        return std::make_unique<TShowDataSourceUIPackage>(NewSourceUIPackage(Origin(kind)));
    }
    return NewPackageByName(name);
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewSourceController(const std::string& kind) const {
    const std::string name = GetSourceTypeClass(kind, "SourceController");
    if (name == "ShowDataSourceController") {
        return std::make_unique<TShowDataSourceController>(NewSourceController(Origin(kind)));
    }
    return NewControllerByName(name);
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewDestUIPackage(const std::string& kind) const {
    return NewPackageByName(GetDestTypeClass(kind, "DestUIPackage"));
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewDestController(const std::string& kind) const {
    return NewControllerByName(GetDestTypeClass(kind, "DestController"));
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewShapePackage(const std::string& operation,
                                                                  const TConvertTypeOptions& type) {
    // ShapeOf throws first for a type it cannot classify; a shape with no entry for the operation
    // throws the same form of message.
    const auto it = FShapePackages.find(ShapeName(ShapeOf(type, operation)) + operation);
    if (it == FShapePackages.end()) {
        throw EVerrandelError("TConvertSessionObjectFactory." + operation +
                              " Error ConvertTypeOptions: " + type.TypeText());
    }
    // The creator gets the factory so it can build nested parts such as source or destination
    // controllers.
    return it->second(*this, type);
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewShapeController(const std::string& operation,
                                                                                const TConvertTypeOptions& type) {
    const auto it = FShapeControllers.find(ShapeName(ShapeOf(type, operation)) + operation);
    if (it == FShapeControllers.end()) {
        throw EVerrandelError("TConvertSessionObjectFactory." + operation +
                              " Error ConvertTypeOptions: " + type.TypeText());
    }
    return it->second(*this, type);
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewFieldMapUIPackage(const std::string& destKind) const {
    if (IsSetDest(destKind)) {
        return std::make_unique<TPartUIPackage>();
    }
    return std::make_unique<TFieldMapUIPackage>();
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewFieldMapController(
    const TConvertTypeOptions& type) const {
    // Only "Table" and set destinations are handled; any other kind throws.
    if (type.DestType == "Table") {
        return std::make_unique<TTableFieldMapController>(ShowNullIfColumn());
    }
    if (IsSetDest(type.DestType)) {
        return std::make_unique<TNullController>("TNullFieldMapController");
    }
    throw EVerrandelError("TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: " +
                          type.TypeText());
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewPreviewUIPackage(const std::string& destKind) const {
    // Destinations other than Table get an empty part and a null controller rather than an error.
    if (destKind == "Table") {
        return std::make_unique<TGridPreviewUIPackage>();
    }
    return std::make_unique<TPartUIPackage>();
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewPreviewController(const std::string& destKind) const {
    if (destKind == "Table") {
        return std::make_unique<TGridPreviewController>();
    }
    return std::make_unique<TNullController>("TNullPreviewController");
}

TWizardDlg* TWizardObjectFactory::NewWizardDlg(const std::string& itemKind, const std::string& dlgKind,
                                               QWidget* parent) const {
    auto it = FPages.find(itemKind + "/" + dlgKind);
    if (it == FPages.end()) {
        it = FPages.find("*/" + dlgKind);
    }
    if (it == FPages.end()) {
        throw EVerrandelError("Error ItemType/DlgType: " + itemKind + "/" + dlgKind);
    }
    // The page is created with the given parent, which as a Qt parent owns it.
    return it->second(parent);
}

}  // namespace verrandel::ui
