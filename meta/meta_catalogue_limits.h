// How deep a metatype catalogue may nest: whatever its writer produces, its reader takes back.
#pragma once

#include <cstddef>

// Node levels below a section; a top-level node is on level 1.
constexpr int maxMetaNodeLevels = 100;

// JSON nesting of a catalogue with that many levels: the document, the section, then per level
// the node's record object and its "fields" object.
constexpr std::size_t maxCatalogueJsonDepth = 2 + 2 * static_cast<std::size_t>(maxMetaNodeLevels);
