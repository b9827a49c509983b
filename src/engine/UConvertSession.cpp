/*
 * Implements saving, loading and comparing sessions, and the per-item setup of a conversion
 * session. TTaskSession keeps the file name and the recent list, and leaves reading and writing to
 * the derived class. TConvertSession owns six options objects and walks them in one fixed order to
 * read, write, compare and log. A save writes every object into a scratch copy of the existing
 * file, then replaces the file with the copy's bytes. ConfigOne must run before each item is
 * converted, since it re-points the shared TConvertItem at the options of the item it selects.
 */
#include "engine/UConvertSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/ULog.h"
#include "platform/UErrors.h"
#include "platform/UTextFile.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UDestOptions.h"
#include "session/UItemMapOptions.h"
#include "session/UMruList.h"
#include "session/USessionObjectFactory.h"
#include "session/USourceOptions.h"

namespace verrandel {
namespace {

namespace fs = std::filesystem;

// The file a link points at (through every link), or the name itself.
fs::path ResolvedTarget(const fs::path& name) {
    // Only a name that is itself a link is resolved; weakly_canonical follows the whole chain, and
    // on any error the name comes back unchanged, as it does for a non-link.
    std::error_code ec;
    if (fs::is_symlink(name, ec)) {
        const fs::path target = fs::weakly_canonical(name, ec);
        if (!ec)
            return target;
    }
    return name;
}

// A scratch file beside target that holds the existing content; removed when it goes.
class TScratchCopy {
public:
    explicit TScratchCopy(const fs::path& target) {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        // The pattern is a hidden name in the target's folder, e.g. "/data/job.uld" gives
        // "/data/.job.uld.XXXXXX" and a bare "job.uld" gives "./.job.uld.XXXXXX"; mkstemp replaces
        // the six X in the buffer itself, so pattern then holds the created name.
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            Fail(target, errno);
        FName = pattern;
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        ::close(fd);
        std::error_code ec;
        // Without an existing target the scratch stays empty and the save starts from nothing;
        // with one, its whole content is carried over, so keys no model writes survive.
        if (fs::exists(target, ec)) {
            const std::string existing = ReadFileBytes(target);
            WriteFileAtomic(FName, existing, S_IRUSR | S_IWUSR);
        }
    }
    ~TScratchCopy() {
        std::error_code ec;
        fs::remove(FName, ec);
    }
    TScratchCopy(const TScratchCopy&) = delete;
    TScratchCopy& operator=(const TScratchCopy&) = delete;

    const std::string& Name() const { return FName; }

private:
    [[noreturn]] static void Fail(const fs::path& target, int error) {
        throw EFileError("Unable to write to " + target.string() + ". " + std::strerror(error));
    }

    std::string FName;
};

void AddRecent(TMruList& list, const std::string& fileName) {
    try {
        list.Add(fileName);
    } catch (const std::exception& e) {
        // The recent list is a convenience: a session is saved or loaded without it.
        TLog::Global().Debug(std::string("Recent session list not updated: ") + e.what());
    }
}

}  // namespace

// --- TTaskSession ---

TTaskSession::TTaskSession() : FMruList(std::make_unique<TMruList>()) {}

TTaskSession::~TTaskSession() = default;

void TTaskSession::ApplyFileSetting(const TSessionFileSetting& setting) {
    FMruList->SetGroup(setting.RegistryGroup);
    Filter = setting.Filter;
    DefaultExt = setting.Extension;
    SectionName = setting.Section;
}

void TTaskSession::SaveToFile(const std::string& fileName) {
    FileName = fileName;
    std::error_code ec;
    // FileName and the recent list are set before the write, so they name the file even if
    // WriteToFile throws; saving "job.uld" overwrites an earlier "job.uld.bak".
    if (fs::exists(fileName, ec)) {
        // A backup that cannot be made does not stop the save.
        fs::copy_file(fileName, fileName + ".bak", fs::copy_options::overwrite_existing, ec);
    }
    AddRecent(*FMruList, fileName);
    WriteToFile(fileName);
}

void TTaskSession::LoadFromFile(const std::string& fileName) {
    FileName = fileName;
    AddRecent(*FMruList, fileName);
}

bool TTaskSession::IsModified() const {
    if (FileName.empty())
        return true;
    // The copy is built from a clone of this session's type options, so its models line up with
    // these one by one; a read that throws reaches the caller.
    const std::unique_ptr<TTaskSession> copy = CreateEmptyCopy();
    copy->ReadFromFile(FileName);
    return !copy->IsSameAs(*this);
}

std::string TTaskSession::GetCaption() const {
    return FileName.empty() ? GetDescription() : FileName;
}

// --- TConvertSession ---

TConvertSession::TConvertSession(std::unique_ptr<TConvertTypeOptions> typeOptions) {
    TConvertSessionObjectFactory& factory = ConvertSessionObjectFactory();
    std::unique_ptr<TSourceSetOptions> sourceSet = factory.NewSourceSetOptions(*typeOptions);
    std::unique_ptr<TDestSetOptions> destSet = factory.NewDestSetOptions(*typeOptions);
    std::unique_ptr<TItemMapOptions> itemMap = factory.NewItemMapOptions(*typeOptions);
    auto rows = std::make_unique<TConvertRowsSelectOptions>();
    auto misc = std::make_unique<TConvertMiscOptions>();
    itemMap->SetSourceSet(sourceSet.get());
    itemMap->SetDestSet(destSet.get());

    // Raw pointers are taken before the moves below, which leave the unique_ptrs null; the item
    // map already holds the two sets' pointers.
    FConvertTypeOptions = typeOptions.get();
    FSourceSetOptions = sourceSet.get();
    FDestSetOptions = destSet.get();
    FItemMapOptions = itemMap.get();
    FRowsSelectOptions = rows.get();
    FMiscOptions = misc.get();
    // The push order fixes FModels' order (type, source, destination, item map, rows, misc), which
    // reading, writing, comparing and ConfigOne all walk.
    FOwnedModels.push_back(std::move(typeOptions));
    FOwnedModels.push_back(std::move(sourceSet));
    FOwnedModels.push_back(std::move(destSet));
    FOwnedModels.push_back(std::move(itemMap));
    FOwnedModels.push_back(std::move(rows));
    FOwnedModels.push_back(std::move(misc));
    for (const auto& model : FOwnedModels) FModels.push_back(model.get());

    FItem = std::make_unique<TConvertItem>();
}

TConvertSession::~TConvertSession() {
    // The item goes before any model, as it holds pointers into the source and destination sets'
    // options.
    FItem.reset();
    FModels.clear();
    // The item map refers to both sides: it goes first.
    while (!FOwnedModels.empty()) FOwnedModels.pop_back();
}

void TConvertSession::SaveToFile(const std::string& fileName) {
    TTaskSession::SaveToFile(fileName);
}

void TConvertSession::LoadFromFile(const std::string& fileName) {
    TTaskSession::LoadFromFile(fileName);
    ReadFromFile(fileName);
}

void TConvertSession::ReadFromFile(const std::string& fileName) {
    if (SectionName.empty())
        SectionName = kDefaultSessionSection;
    for (TDataConvertModel* model : FModels) {
        // Each model refreshes right after its own load, so the type options are loaded and
        // refreshed before the source set reads its keys.
        model->LoadFromFile(fileName, SectionName);
        model->Refresh();
    }
    // e.g. "job.uld" with an empty type key takes the type the factory maps to ".uld"; the
    // extension is passed with its dot.
    if (FConvertTypeOptions->ConvertType.empty()) {
        FConvertTypeOptions->ConvertType =
            ConvertSessionObjectFactory().GetConvertTypeOfExtension(fs::path(fileName).extension().string());
    }
}

void TConvertSession::WriteToFile(const std::string& fileName) {
    if (SectionName.empty())
        SectionName = kDefaultSessionSection;
    // The options objects write key by key; they write into a copy of the file, which then
    // replaces the file in one step, so a failure half-way leaves the file as it was.
    const TScratchCopy scratch(ResolvedTarget(fileName));
    for (const TDataConvertModel* model : FModels) model->SaveToFile(scratch.Name(), SectionName);
    WriteFileAtomic(fileName, ReadFileBytes(scratch.Name()), S_IRUSR | S_IWUSR);
}

bool TConvertSession::IsSameAs(const TTaskSession& other) const {
    const auto* session = dynamic_cast<const TConvertSession*>(&other);
    // Models are compared by position, so sessions match only with equal model counts and every
    // pair IsSame; a session of another kind never matches.
    if (session == nullptr || session->FModels.size() != FModels.size())
        return false;
    for (size_t i = 0; i < FModels.size(); ++i) {
        if (!FModels[i]->IsSame(*session->FModels[i]))
            return false;
    }
    return true;
}

bool TConvertSession::IsBlank() const {
    if (!FileName.empty())
        return false;
    return FDestSetOptions->GetDestName().empty() || FItemMapOptions->GetIncludedCount() == 0;
}

std::unique_ptr<TTaskSession> TConvertSession::CreateEmptyCopy() const {
    return ConvertSessionObjectFactory().NewSession(*FConvertTypeOptions->Clone());
}

std::string TConvertSession::GetDescription() const {
    return "From : " + FSourceSetOptions->GetSourceName() + "\r\n" + "To : " + FDestSetOptions->GetDestName();
}

int TConvertSession::ItemCount() const {
    return FItemMapOptions->GetIncludedCount();
}

void TConvertSession::ConfigOne(int index) {
    FItemMapOptions->SelectItem(index);
    for (const TDataConvertModel* model : FModels) {
        std::string text;
        model->GetDescription(text);
        TLog::Global().Debug(text);
    }
    // e.g. 3 included items mark the item as multi-item; 1 does not.
    FItem->IsMultiItem = ItemCount() > 1;
    FItem->SetOptions(&FSourceSetOptions->Inner(), &FDestSetOptions->Inner(), FRowsSelectOptions,
                      FMiscOptions);
    // Sources here are databases, never files: a log file cannot coincide with a source file.
}

bool TConvertSession::NeedConvert() const {
    return FDestSetOptions->Inner().LoadsData();
}

void TConvertSession::AfterConvertOne(int index) {
    FItemMapOptions->AfterConvertOne(index);
}

std::string TConvertSession::GetItemSourceText() const {
    return FSourceSetOptions->Inner().GetItemName();
}

std::string TConvertSession::GetItemDestText() const {
    return FDestSetOptions->Inner().GetItemName();
}

std::string TConvertSession::GetItemSourceName() const {
    return FSourceSetOptions->Inner().GetSourceName();
}

}  // namespace verrandel
