#pragma once
// A conversion session: one conversion job (its type, source side, destination side, item map,
// rows selection and run options) and the item selector the engine points at one item after
// another. A session can be saved to and loaded from a session file.
#include <memory>
#include <string>
#include <vector>

#include "engine/UConvertItem.h"
#include "session/UConvertTypeOptions.h"

namespace verrandel {

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TDataConvertModel;
class TDestSetOptions;
class TItemMapOptions;
class TMruList;
class TSourceSetOptions;

// What every session kind has: its file, its recent-files list and the file setting of its kind.
class TTaskSession {
public:
    TTaskSession();
    virtual ~TTaskSession();
    TTaskSession(const TTaskSession&) = delete;
    TTaskSession& operator=(const TTaskSession&) = delete;

    std::string Filter;       // file-dialog filter of the kind
    std::string DefaultExt;   // extension without the dot ("uld")
    std::string SectionName;  // section of the session file; "Convert" when empty at save/load
    std::string FileName;     // last saved or loaded file; empty for a new session

    // Recent-files list key, filter, extension and section from the kind's setting.
    void ApplyFileSetting(const TSessionFileSetting& setting);
    TMruList& MruList() const { return *FMruList; }

    // FileName := it, the existing file copied to FileName + ".bak", FileName on top of the
    // recent list; then WriteToFile.
    virtual void SaveToFile(const std::string& fileName);
    // FileName := it, on top of the recent list; the derived class reads its options.
    virtual void LoadFromFile(const std::string& fileName);
    // Reads the options from fileName without touching FileName or the recent list (used to
    // compare a session with its file); here: LoadFromFile.
    virtual void ReadFromFile(const std::string& fileName) { LoadFromFile(fileName); }
    virtual bool IsSameAs(const TTaskSession& other) const = 0;
    // Writes every options object into fileName (no backup, no recent-list entry). The file is
    // replaced as a whole: keys and sections this save does not write are kept, a new file is
    // owner-only, an existing one keeps its permissions (a symbolic link keeps pointing at it).
    virtual void WriteToFile(const std::string& fileName) = 0;
    virtual bool IsBlank() const = 0;
    virtual std::unique_ptr<TTaskSession> CreateEmptyCopy() const = 0;
    // "From : <source>" CR LF "To : <destination>".
    virtual std::string GetDescription() const = 0;

    // True without a file; otherwise a fresh copy loaded from the file differs from this session.
    bool IsModified() const;
    // FileName when set, else GetDescription.
    std::string GetCaption() const;

protected:
    std::unique_ptr<TMruList> FMruList;
};

class TConvertSession : public TTaskSession {
public:
    // Creates the other five options objects (source, destination and item map through the
    // global session object factory) and the item.
    explicit TConvertSession(std::unique_ptr<TConvertTypeOptions> typeOptions);
    ~TConvertSession() override;

    TConvertTypeOptions& ConvertTypeOptions() const { return *FConvertTypeOptions; }
    TSourceSetOptions& SourceSetOptions() const { return *FSourceSetOptions; }
    TDestSetOptions& DestSetOptions() const { return *FDestSetOptions; }
    TItemMapOptions& ItemMapOptions() const { return *FItemMapOptions; }
    TConvertRowsSelectOptions& RowsSelectOptions() const { return *FRowsSelectOptions; }
    TConvertMiscOptions& MiscOptions() const { return *FMiscOptions; }
    TConvertItem& Item() const { return *FItem; }
    // The six options objects in file order: type, source, destination, item map, rows, misc.
    const std::vector<TDataConvertModel*>& Models() const { return FModels; }

    void SaveToFile(const std::string& fileName) override;
    void LoadFromFile(const std::string& fileName) override;
    // Every options object reads its keys and refreshes, in model order; a type left without a
    // name takes the one of the file's extension.
    void ReadFromFile(const std::string& fileName) override;
    bool IsSameAs(const TTaskSession& other) const override;
    void WriteToFile(const std::string& fileName) override;
    bool IsBlank() const override;
    std::unique_ptr<TTaskSession> CreateEmptyCopy() const override;
    std::string GetDescription() const override;

    // The item map's included count.
    int ItemCount() const;
    // Makes item index current and points Item at its options.
    void ConfigOne(int index);
    // Whether the current item's rows are copied (false for "Struct Only").
    bool NeedConvert() const;
    void AfterConvertOne(int index);
    // The current source / destination options' GetItemName.
    std::string GetItemSourceText() const;
    std::string GetItemDestText() const;
    // The current source options' GetSourceName: the name the executor reports an item under.
    std::string GetItemSourceName() const;

private:
    std::vector<std::unique_ptr<TDataConvertModel>> FOwnedModels;
    std::vector<TDataConvertModel*> FModels;
    TConvertTypeOptions* FConvertTypeOptions = nullptr;
    TSourceSetOptions* FSourceSetOptions = nullptr;
    TDestSetOptions* FDestSetOptions = nullptr;
    TItemMapOptions* FItemMapOptions = nullptr;
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
    TConvertMiscOptions* FMiscOptions = nullptr;
    std::unique_ptr<TConvertItem> FItem;
};

}  // namespace verrandel
