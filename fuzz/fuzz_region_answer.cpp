// The region answer parser on any body: Korea only for a JSON object whose "countryCode" is "KR";
// anything else is another country. It must never crash, throw or hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/general_function.h"
#include "platform/core/context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::StandAloneContext context;  // each input starts from nothing
    const std::string body(reinterpret_cast<const char*>(data), size);
    const bool korea = GeneralFunction::IsKoreanRegionAnswer(body);
    // Korea needs the two letters in the body, at the least.
    if (korea && body.find("KR") == std::string::npos && body.find("\\u") == std::string::npos) std::abort();
    return 0;
}
