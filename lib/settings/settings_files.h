#pragma once

// The settings files (the registry store and the INI files, which the layer
// below keeps) are written by the file layer's one writer: a new file beside
// the name, renamed over it, a link under the name replaced and never
// followed, the old file's mode, group and ACL kept. Every way to the settings
// (TUserRegistry, TKorvexIniFile) hands the writer down before its first use.

namespace korvex {

// Hands lib/files' writer to the settings layer; once per run, from any thread.
void UseFileLayerForSettings();

} // namespace korvex
