#pragma once

namespace engine
{

// The day the engine was built, as the compiler writes it ("Sep 26 2026").
extern const char* const EngineBuildDate;

} // namespace engine
