/*
 * Sorts an entry into one EntryKind, testing for links first, since a junction carries the
 * Directory bit too.
 */
#include "platform/EntryAttributes.h"

namespace engine::platform
{
EntryKind KindFromAttributes(std::uint32_t attributes, std::uint32_t reparseTag)
{
    using namespace entry_attributes;
    const bool reparsePoint = (attributes & ReparsePoint) != 0;
    if (reparsePoint && (reparseTag == 0 || IsNameSurrogate(reparseTag)))
        return EntryKind::Link;
    // Tag 0x9000001A lacks bit 0x20000000, so a cloud folder gets this far.
    if ((attributes & Directory) != 0)
        return EntryKind::Directory;
    if ((attributes & Device) != 0)
        return EntryKind::Other;
    return EntryKind::File;
}
} // namespace engine::platform
