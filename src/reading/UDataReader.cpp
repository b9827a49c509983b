#include "reading/UDataReader.h"

namespace verrandel {

std::string TDataReader::GetPositionText() const {
    return " Row " + std::to_string(GetRecordIndex());
}

std::string TDataReader::GetInfo() {
    return "DataReader class " + ClassName() + "\r\n" + " Desc: " + GetDesc();
}

void TDataReader::OpenAll() {
    Open();
}

void TDataReader::OpenFirst(int /*rowLimit*/) {
    Open();
}

std::string TDataReader::FilteredValue(int index) {
    return GetValue(index);
}

}  // namespace verrandel
