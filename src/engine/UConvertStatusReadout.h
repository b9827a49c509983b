#pragma once
// What an outputer reads from the record loop's status: the counters, texts and start time of
// the current item. The status of the record loop implements it; outputers never change it.
#include <cstdint>
#include <string>

namespace verrandel {

class IConvertStatusReadout {
public:
    virtual ~IConvertStatusReadout() = default;
    virtual int64_t TotalRecords() const = 0;
    virtual int64_t ConvertedRecords() const = 0;
    virtual int64_t ErrorRecords() const = 0;
    // Milliseconds of the process clock's tick when the item started.
    virtual double StartTick() const = 0;
    virtual std::string ErrorText() const = 0;
    virtual std::string Message() const = 0;
    virtual std::string SourceText() const = 0;
    virtual std::string DestText() const = 0;
};

}  // namespace verrandel
