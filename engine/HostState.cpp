/*
 * Packs the processor's settings, library selection and parameters into one XML tree for the host,
 * and applies such a tree again. Saving builds a fresh tree from the live values and adds what the
 * last restored tree held beyond them. Restoring checks the data before it changes anything,
 * applies the clock, output and display settings, replaces the parameter tree and then reselects
 * the preset and the mapping. While that goes on the library managers are marked as loading, and a
 * message posted at the very end lifts the mark.
 */
#include "engine/HostState.h"

#include "core/bindings/filesystem/LibraryPath.h"
#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/StrictNumbers.h"
#include "engine/ChaosType.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "engine/ParameterIds.h"
#include "library/DataFolders.h"

namespace
{
// These texts are the saved format: renaming one makes existing projects lose that value. A new
// property also has to be listed in isTableProperty.
const juce::Identifier versionId { "version" };
const juce::Identifier minCompatibleVersionId { "minCompatibleVersion" };
const juce::Identifier syncId { "internal_clock_sync" };
const juce::Identifier bpmId { "internal_clock_bpm" };
const juce::Identifier channelId { "midi_output_channel" };
const juce::Identifier deviceNameId { "midi_output_device_name" };
const juce::Identifier deviceIdId { "midi_output_device_id" };
const juce::Identifier animationId { "xy_map_animation" };
const juce::Identifier beatMonitorId { "beat_monitor_state" };
const juce::Identifier themeId { "theme_name" };
const juce::Identifier chaosId { "chaos_type" };
const juce::Identifier widthId { "editor_width" };
const juce::Identifier heightId { "editor_height" };
const juce::Identifier presetNameId { "preset_name" };
const juce::Identifier presetCategoryId { "preset_category" };
const juce::Identifier presetModifiedId { "preset_modified" };
const juce::Identifier mappingNameId { "midi_mapping_name" };
const juce::Identifier mappingModifiedId { "midi_mapping_modified" };

// Strictly numeric property values only: "nan", "inf" and text count as absent.
bool readNumber(const juce::ValueTree& tree, const juce::Identifier& id, double& value)
{
    if (! tree.hasProperty(id))
        return false;
    // Going through text covers both kinds of value: strings in a tree read from XML and real
    // numbers in one built in memory.
    return core::bindings::filesystem::parseStrictDouble(tree[id].toString(), value);
}

// As JUCE reads a text as a bool: a non-zero integer, "true" or "yes".
bool readBool(const juce::ValueTree& tree, const juce::Identifier& id) { return (bool) tree[id]; }

// Parameters the state does not hold, or holds with a value that is not a finite number, keep
// their current values (the tree would otherwise give them NaN or their defaults).
void keepCurrentValuesWhereUnreadable(juce::ValueTree& tree, juce::AudioProcessor& processor)
{
    // Goes from the last child down because a removal shifts the children after it: taking out
    // index 3 of 5 moves the old 4 to 3, and that one has already been checked.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild(i);
        double value = 0.0;
        // A child without an id is not a parameter entry and stays as it is.
        if (child.hasProperty("id")
            && ! core::bindings::filesystem::parseStrictDouble(child["value"].toString(), value))
            tree.removeChild(i, nullptr);
    }

    // Serves both cases at once, since an entry removed above is now missing too. The tree stores
    // values in the parameter's own range and getValue returns 0 to 1, hence the conversion: 0.25
    // on a linear range of 0 to 100 is written as 25.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            if (! tree.getChildWithProperty("id", ranged->getParameterID()).isValid())
                tree.appendChild(juce::ValueTree("PARAM",
                                                 { { "id", ranged->getParameterID() },
                                                   { "value", ranged->convertFrom0to1(ranged->getValue()) } }),
                                 nullptr);
}
}

juce::String makeKitNameKey(int voice)
{
    // The limit keeps the lookup inside the three keys: -1 gives the first voice's key, 5 the last
    // one's.
    return juce::String("kit1_") + ParameterIds::voiceKeys[juce::jlimit(0, 2, voice)] + "_name";
}

// The properties the saved state writes itself; any other restored property is carried along.
bool isTableProperty(const juce::Identifier& name)
{
    static const juce::Identifier table[] { versionId,        minCompatibleVersionId,
                                            syncId,           bpmId,
                                            channelId,        deviceNameId,
                                            deviceIdId,       animationId,
                                            beatMonitorId,    themeId,
                                            chaosId,          widthId,
                                            heightId,         presetNameId,
                                            presetCategoryId, presetModifiedId,
                                            mappingNameId,    mappingModifiedId };
    for (const auto& id : table)
        if (name == id)
            return true;
    for (int v = 0; v < 3; ++v)
        if (name.toString() == makeKitNameKey(v))
            return true;
    return false;
}

juce::ValueTree HostState::createState(CorvaneZeltVeskProcessor& p)
{
    const auto& settings = p.getSharedSettings();
    // The table's properties come first, in its order; what a later build added follows, so a
    // project it saved keeps those additions when this build saves it again.
    const auto restored = p.parameters.copyState();
    juce::ValueTree state(restored.getType());

    state.setProperty(versionId, "1.0", nullptr);
    state.setProperty(minCompatibleVersionId, "0.3.0", nullptr);
    state.setProperty(syncId, (double) settings.internalClockSync.load(), nullptr);
    state.setProperty(bpmId, (double) settings.internalTempo.load(), nullptr);
    // Voice 0 speaks for all three, since setMidiOutputChannel gives them one channel. A stored 9
    // is saved as 10, and the setter turns it back into 9 on restore.
    state.setProperty(channelId, p.voices[0].channelIndex.load() + 1, nullptr);
    // Below mode 1 both texts are written empty instead of being left out, so a standalone restore
    // still calls setMidiOutputDevice rather than keeping the device in use.
    const bool deviceChosen = p.getMidiOutputMode() >= 1;
    state.setProperty(deviceNameId, deviceChosen ? p.getMidiOutputDeviceName() : juce::String(), nullptr);
    state.setProperty(deviceIdId, deviceChosen ? p.getMidiOutputDeviceIdentifier() : juce::String(), nullptr);
    state.setProperty(animationId, settings.xyMapAnimation.load(), nullptr);
    state.setProperty(beatMonitorId, settings.beatMonitorValue.load() >= 0.5f, nullptr);
    state.setProperty(themeId, settings.themeName, nullptr);
    // Saved by name. Restore looks up the hardware name at the enum's own value, so that value and
    // the 1 used here have to agree.
    state.setProperty(chaosId,
                      ParameterIds::chaosTypeNames[settings.chaosType.load() == (int32_t) ChaosType::Hardware ? 1 : 0],
                      nullptr);
    state.setProperty(widthId, (int) settings.editorWidth.load(), nullptr);
    state.setProperty(heightId, (int) settings.editorHeight.load(), nullptr);

    // Without a preset manager its properties are left out, and restore then leaves the current
    // selection alone.
    if (auto* presets = p.presetManager.get())
    {
        state.setProperty(presetNameId, presets->currentName, nullptr);
        state.setProperty(presetCategoryId, presets->currentCategory, nullptr);
        state.setProperty(presetModifiedId, presets->modified.load(), nullptr);
    }
    if (auto* mappings = p.midiMappingManager.get())
    {
        state.setProperty(mappingNameId, mappings->currentName, nullptr);
        state.setProperty(mappingModifiedId, mappings->modified.load(), nullptr);
        for (int v = 0; v < 3; ++v)
            state.setProperty(makeKitNameKey(v), mappings->getInstrumentName(v), nullptr);
    }

    // The parameter tree still carries the properties of the last restore. Without the test, an
    // old tempo or channel from there would overwrite the live value set above.
    for (int i = 0; i < restored.getNumProperties(); ++i)
        if (const auto name = restored.getPropertyName(i); ! isTableProperty(name))
            state.setProperty(name, restored[name], nullptr);
    // These entries are current because copyState first flushes parameter changes that have not
    // reached the tree. Each one is copied since a tree node can have just one parent.
    for (const auto& child : restored)
        state.appendChild(child.createCopy(), nullptr);
    return state;
}

void HostState::save(CorvaneZeltVeskProcessor& p, juce::MemoryBlock& out)
{
    if (auto xml = createState(p).createXml())
        juce::AudioProcessor::copyXmlToBinary(*xml, out);
}

void HostState::restore(CorvaneZeltVeskProcessor& p, const void* data, int sizeInBytes)
{
    const auto xml = core::bindings::filesystem::parseXmlFromBinary(data, sizeInBytes);
    // Unreadable data, or data of another type, ends here before a setting has been touched, so
    // the processor keeps its current state as a whole.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase(p.parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml(*xml);
    if (! tree.isValid())
        return;
    // A root that differs only in case is ours; the live state (and so every save) keeps our name.
    if (tree.getType() != p.parameters.state.getType())
    {
        juce::ValueTree renamed(p.parameters.state.getType());
        renamed.copyPropertiesAndChildrenFrom(tree, nullptr);
        tree = renamed;
    }

    auto& settings = p.getSharedSettings();

    double number = 0.0;
    // A saved 300 loads as 240 and a saved 10 as 40. Without a readable number the current tempo
    // stays and is what the internal clock receives below.
    if (readNumber(tree, bpmId, number))
        settings.internalTempo.store((float) juce::jlimit(40.0, 240.0, number));
    // The plug-in has nothing that could start an internal clock: it always follows the host, so
    // a state the standalone program wrote with sync off cannot silence it for good.
    const bool standalone = p.isStandalone();
    // The saved sync value is not consulted; the mode follows from how the program is running.
    settings.internalClockSync.store(standalone ? 0.0f : 1.0f);
    p.transport.useInternalClock = standalone;
    if (p.internalClock != nullptr)
        p.internalClock->setBpm(settings.internalTempo.load());

    // Converting a double beyond the range of int is undefined, so the number is first cut to a
    // million either way. The setter then applies the real limits and makes channel 16 of 1.0e6.
    if (readNumber(tree, channelId, number))
        p.setMidiOutputChannel((int) juce::jlimit(-1.0e6, 1.0e6, number));

    if (p.isStandalone() && tree.hasProperty(deviceNameId))
        p.setMidiOutputDevice(juce::MidiDeviceInfo(tree[deviceNameId].toString(), tree[deviceIdId].toString()));

    if (tree.hasProperty(animationId))
        settings.xyMapAnimation.store(readBool(tree, animationId));

    if (tree.hasProperty(beatMonitorId))
        settings.beatMonitorValue.store(readBool(tree, beatMonitorId) ? 1.0f : 0.0f);
    else
    {
        // Without the root property, a child entry with the beat monitor's id is tried instead. If
        // that gives no number either, the current value stays.
        const auto legacy = tree.getChildWithProperty("id", ParameterIds::beatMonitor);
        double value = 0.0;
        if (legacy.isValid() && core::bindings::filesystem::parseStrictDouble(legacy["value"].toString(), value))
            settings.beatMonitorValue.store(value >= 0.5 ? 1.0f : 0.0f);
    }

    // A missing or unknown name selects Zelt, unlike tempo or channel, which keep their current
    // value when unreadable.
    const bool hardware = tree[chaosId].toString() == ParameterIds::chaosTypeNames[(int) ChaosType::Hardware];
    settings.chaosType.store((int32_t) (hardware ? ChaosType::Hardware : ChaosType::Zelt));
    // The chaos type lives in the shared settings, outside the parameter tree, so no parameter
    // listener would report its change; the flag is raised by hand.
    p.parametersChanged.store(true);

    settings.applyTheme(tree.hasProperty(themeId) ? tree[themeId].toString() : settings.themeName);

    if (readNumber(tree, widthId, number))
        settings.editorWidth.store((int32_t) juce::jlimit(0.0, 100000.0, number));
    if (readNumber(tree, heightId, number))
        settings.editorHeight.store((int32_t) juce::jlimit(0.0, 100000.0, number));

    // Has to come before replaceState, because it fills the gaps from the live parameters, which
    // replaceState then overwrites from the tree.
    keepCurrentValuesWhereUnreadable(tree, p);
    p.parameters.replaceState(tree);
    // Notes that still sound were started under the old channel and parameters, so they are asked
    // to end.
    p.allNotesOffRequested.store(true);

    const auto& folders = DataFolders::getInstance();

    if (auto* presets = p.presetManager.get(); presets != nullptr && tree.hasProperty(presetNameId))
    {
        const bool modified = readBool(tree, presetModifiedId);
        const auto category = tree[presetCategoryId].toString();
        const auto name = tree[presetNameId].toString();
        if (name.isEmpty())
            presets->clearCurrentPreset();
        else
        {
            // A user preset wins over a factory one of the same category and name. If neither file
            // exists, the user path is kept, so the selection still names the missing preset.
            auto file = PresetManager::getPresetFile(category, name, folders.getUserPresetsFolder());
            if (file == juce::File() || ! file.existsAsFile())
            {
                const auto factory = PresetManager::getPresetFile(category, name, folders.getFactoryPresetsFolder());
                if (factory.existsAsFile())
                    file = factory;
            }
            // A name that cannot lie inside the library names nothing.
            if (file != juce::File())
                presets->setCurrentPresetFile(file);
        }
        // Stored after the selection calls, so the saved flag wins whatever they left in it.
        presets->modified.store(modified);
        presets->loading.store(true);
        // The callback is copied and posted because a host may restore state on a thread other
        // than the message thread.
        if (auto callback = presets->onPresetChanged)
            juce::MessageManager::callAsync(callback);
    }

    if (auto* mappings = p.midiMappingManager.get(); mappings != nullptr && tree.hasProperty(mappingNameId))
    {
        const bool modified = readBool(tree, mappingModifiedId);
        const auto name = tree[mappingNameId].toString();
        if (name.isEmpty())
            mappings->clearCurrentMapping();
        else
        {
            // The path made from the name is a first guess; a listed entry of that name replaces
            // it, since its file may lie elsewhere. A name that is neither plain nor listed leaves
            // the file empty, and the current mapping stays selected.
            auto file = core::bindings::filesystem::isPlainName(name)
                ? core::bindings::filesystem::resolveLibraryPath(folders.getUserMappingsFolder(), name + ".xml")
                : juce::File();
            for (const auto& entry : mappings->entries)
                if (entry.name == name)
                {
                    file = juce::File(entry.path);
                    break;
                }
            if (file != juce::File())
                mappings->setCurrentMappingFile(file);
        }
        mappings->modified.store(modified);
        mappings->loading.store(true);
        if (auto callback = mappings->onMappingChanged)
            juce::MessageManager::callAsync(callback);
    }

    // Comes after the mapping is selected, so the instrument names saved with the project have the
    // last word.
    if (auto* mappings = p.midiMappingManager.get())
        for (int v = 0; v < 3; ++v)
            if (tree.hasProperty(makeKitNameKey(v)))
                mappings->setInstrumentName(v, tree[makeKitNameKey(v)].toString());

    // Sent once the values are in place, so whoever reacts to it reads the restored ones.
    settings.notifySettingsRefresh();

    // Posted messages run in order, so loading is still true while the preset and mapping
    // callbacks queued above run, and drops afterwards. The processor may be gone by then, so the
    // flag is tested before the raw manager pointers are used.
    juce::MessageManager::callAsync(
        [presets = p.presetManager.get(), mappings = p.midiMappingManager.get(), alive = p.getAliveFlag()] {
            if (! alive->load())
                return;
            if (presets != nullptr)
                presets->loading.store(false);
            if (mappings != nullptr)
                mappings->loading.store(false);
        });
}
