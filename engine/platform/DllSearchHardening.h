#pragma once

// The installer runs elevated from a download folder, where anyone may have
// left a DLL named like one that Windows or the toolkit loads on demand. On
// Windows the process restricts its DLL search path to System32 before any of
// its own code runs (a static initialiser of the platform layer does this, ahead
// of every other initialiser), so only libraries loaded by full path come from
// elsewhere. The Windows platform layer alone defines it: other systems have no
// such search path to narrow.
namespace engine::platform
{

// Restricts the DLL search path of the process to System32 (Windows only). Safe to call more
// than once; returns whether the restriction is in force.
bool HardenDllSearchPath();

} // namespace engine::platform
