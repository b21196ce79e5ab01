#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one reader of XML and JSON documents from outside (library files, state blobs, settings,
// favourites, the update answer). JUCE's own parsers hang or read past their buffer on some
// malformed input, so outside bytes go through expat and nlohmann-json instead; the results are
// the trees and vars JUCE builds for a valid document.
namespace core::bindings::filesystem
{
// JUCE's tree copy and delete, and var's, recurse once per level.
constexpr int maxNestingDepth = 256;
// Attributes of an element, keys of an object: XmlElement::setAttribute and DynamicObject look
// for an existing name first, so a node with many more costs quadratic time.
constexpr int maxNamesPerNode = 256;

// XML from its bytes as stored: any encoding expat knows, or Windows-1252 for a document that
// declares none and is not valid UTF-8. Refused (nullptr, and one log line naming sourceName when
// one is given): malformed text, a DOCTYPE with an internal subset, entity declarations, external
// entities, deeper nesting or more attributes than the caps, more than maxXmlFileBytes. Text ends at a zero byte unless a
// UTF-16 byte-order mark starts it.
std::unique_ptr<juce::XmlElement> parseXmlBytes(const void* data, size_t numBytes, const juce::String& sourceName);

// The same for text already decoded; its own encoding declaration is ignored.
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text, const juce::String& sourceName = {});

// A file of at most maxXmlFileBytes through parseXmlBytes. A missing file is not logged.
std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file);

// A state written by AudioProcessor::copyXmlToBinary, through the same checks as a file.
std::unique_ptr<juce::XmlElement> parseXmlFromBinary(const void* data, int sizeInBytes);

// An object or array, or a void var when the text is not strict JSON or nests deeper than
// maxDepth (logged with sourceName) or holds more keys than the cap. Integers become int or int64 as JUCE's parser makes them;
// those beyond int64 become doubles.
juce::var parseJsonText(const juce::String& text, const juce::String& sourceName, int maxDepth = maxNestingDepth);

// For a settings file that JUCE's PropertiesFile parses itself: true when the file is absent or
// readable by JUCE's parser without harm (this reader accepts it, it is UTF-8 and holds no
// processing instruction, on which JUCE's parser can loop). Otherwise the file is renamed to
// "<name>.refused", the refusal is logged and false is returned.
bool checkSettingsFile(const juce::File& file);
}
