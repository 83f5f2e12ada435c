// The install record's reader, on any text (both versions of the format): it
// ends, it takes only names of files beside the record, digests written as
// SHA-256 digests and links with what they name, and what it takes reads back
// the same once written again.
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "base/Sha256.h"
#include "game/InstallRecord.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto record = engine::ParseInstallRecord(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!record)
        return 0;
    for (const auto& kept : record->keptFiles)
        Require(engine::IsPlainFileName(kept.name) && engine::IsPlainFileName(kept.keptName) &&
                    (kept.IsLink() ? kept.sha256.empty() && !kept.linkTarget->empty() : IsSha256Hex(kept.sha256)),
                "a kept file that is not a plain name with a digest, or a link with what it names");
    for (const auto& placed : record->placedFiles)
        Require(engine::IsPlainFileName(placed.name) && IsSha256Hex(placed.sha256),
                "a placed file that is not a plain name with a digest");
    for (const auto& change : record->wineOverrides)
        Require(engine::IsPlainFileName(change.valueName), "a load order's name that is not a plain name");
    const auto again = engine::ParseInstallRecord(engine::FormatInstallRecord(*record));
    Require(again && *again == *record, "a record that does not read back as written");
    return 0;
}
