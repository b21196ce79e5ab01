/*
 * Presents a JUCE processor's parameters to a CLAP host and carries value changes both ways. build
 * makes one record per parameter in the processor's order, so the index in a JUCE callback is also
 * the record index, while host ids go through the hash map. Host values enter in applyHostEvents;
 * the processor's own changes arrive as listener callbacks, wait in a fixed-size FIFO and leave
 * through sendQueuedEvents. Two thread marks keep host-made changes from being echoed, and a
 * gesture counter per record makes host values lose to an edit in progress.
 */
#include "platform/clap/ClapParameters.h"

#include "platform/clap/ClapStrings.h"

#include <cmath>

namespace zeltvesk::clap
{
namespace
{
// The group path of a parameter, "outer/inner", for the host's module field.
juce::String modulePath(const juce::AudioProcessor& processor, juce::AudioProcessorParameter* parameter)
{
    juce::StringArray names;
    // Unnamed groups are skipped so that they leave no empty segment, as in "outer//inner". A
    // parameter outside any named group gets an empty path.
    for (auto* group : processor.getParameterTree().getGroupsForParameter(parameter))
        if (group->getName().isNotEmpty())
            names.add(group->getName());
    return names.joinIntoString("/");
}

// One digit anywhere is enough: "-6 dB" passes and "off" does not.
bool looksNumeric(const juce::String& text) { return text.containsAnyOf("0123456789"); }
}

// The parameters must still be alive here, so this object has to go before the processor. After a
// failed build records is empty and there is nothing to detach.
ClapParameters::~ClapParameters()
{
    for (auto& record : records)
        record.parameter->removeListener(this);
}

bool ClapParameters::build(juce::AudioProcessor& processor, juce::String& error)
{
    const auto& parameters = processor.getParameters();
    records.reserve(static_cast<size_t>(parameters.size()));

    for (auto* parameter : parameters)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
        // A parameter without an id of its own is known by its index, so its host id changes when
        // another is inserted before it.
        const auto parameterId =
            hosted != nullptr ? hosted->getParameterID() : juce::String(parameter->getParameterIndex());

        Record record;
        record.parameter = parameter;
        record.ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        record.choice = dynamic_cast<juce::AudioParameterChoice*>(parameter);
        // The signed hash is reinterpreted as unsigned: -1 becomes 4294967295, which is
        // CLAP_INVALID_ID and is refused below.
        record.id = static_cast<clap_id>(parameterId.hashCode());
        record.module = modulePath(processor, parameter);

        if (record.id == CLAP_INVALID_ID)
        {
            error = "parameter id \"" + parameterId + "\" hashes to the invalid host id";
            records.clear();
            indexById.clear();
            return false;
        }
        // The record is pushed further down, so records.size() is the index it is about to take.
        // emplace returns false when the id is already in the map.
        if (! indexById.emplace(record.id, records.size()).second)
        {
            error = "parameter id \"" + parameterId + "\" has the same host id as another parameter";
            records.clear();
            indexById.clear();
            return false;
        }

        if (record.ranged != nullptr)
        {
            const auto& range = record.ranged->getNormalisableRange();
            record.minValue = range.start;
            record.maxValue = range.end;
        }
        record.defaultValue = toPlain(record, parameter->getDefaultValue());

        if (parameter->isAutomatable())
            record.flags |= CLAP_PARAM_IS_AUTOMATABLE;
        if (record.choice != nullptr)
            record.flags |= CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
        else if (dynamic_cast<juce::AudioParameterInt*>(parameter) != nullptr
                 || dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr)
            record.flags |= CLAP_PARAM_IS_STEPPED;

        records.push_back(record);
    }

    // Listeners are attached last because their callbacks index both records and openGestures.
    // records must not grow after this, since info cookies and queued events hold pointers into
    // it.
    openGestures = std::make_unique<std::atomic<int>[]>(records.size());
    for (auto& record : records)
        record.parameter->addListener(this);
    return true;
}

const ClapParameters::Record* ClapParameters::find(clap_id id) const
{
    const auto it = indexById.find(id);
    return it != indexById.end() ? &records[it->second] : nullptr;
}

double ClapParameters::toPlain(const Record& record, float normalised) const
{
    if (record.ranged == nullptr)
        return normalised;

    // The float round trip lands beside the grid (-1.0999985 for -1.1), and a float step is not
    // the decimal it stands for: the host gets the nearest grid value computed in decimal units,
    // so what it writes back and shows does not drift.
    const auto& range = record.ranged->getNormalisableRange();
    const double plain = record.ranged->convertFrom0to1(normalised);
    if (range.interval <= 0.0f)
        return plain;

    // Finds the power of ten that makes the interval a whole number. For 0.25 the tries are 0.25,
    // 2.5 and 25, so scale ends at 100; for 0.1f it ends at 10. The tolerance is relative, to
    // accept the float error in the interval.
    double scale = 1.0;
    for (int places = 0; places < 6; ++places, scale *= 10.0)
    {
        const double scaled = range.interval * scale;
        if (std::abs(scaled - std::round(scaled)) < 1e-4 * scaled)
            break;
    }
    const double step = std::round(range.interval * scale);
    if (step <= 0.0)
        return plain;
    // Counts in whole steps from the range start. With a range of -60 to 12 and interval 0.1, a
    // plain value of -1.0999985 lies 589.000015 steps above -600, rounds to 589, and gives -11
    // units, which is -1.1.
    const double first = std::round(range.start * scale);
    const double last = std::round(range.end * scale);
    const double units = first + std::round((plain * scale - first) / step) * step;
    // Rounding can step past the end: with 0 to 1 by 0.4, the value 1.0 is 2.5 steps, rounds to 3
    // and gives 12 units, which is limited to 10, or 1.0.
    return juce::jlimit(first, last, units) / scale;
}

// Values outside the range land on its nearest end. Callers reject NaN and infinity first, since
// clamping does not make a NaN usable.
float ClapParameters::toNormalised(const Record& record, double plain) const
{
    const auto clamped = juce::jlimit(record.minValue, record.maxValue, plain);
    if (record.ranged != nullptr)
        return record.ranged->convertTo0to1(static_cast<float>(clamped));
    return static_cast<float>(clamped);
}

bool ClapParameters::getInfo(uint32_t index, clap_param_info_t* info) const
{
    if (info == nullptr || index >= records.size())
        return false;

    const auto& record = records[index];
    *info = {};
    info->id = record.id;
    info->flags = record.flags;
    // The cookie points at the record itself; applyHostEvents does not read it back and looks
    // parameters up by id.
    info->cookie = const_cast<Record*>(&record);
    copyUtf8(record.parameter->getName(CLAP_NAME_SIZE).toRawUTF8(), info->name, sizeof(info->name));
    copyUtf8(record.module.toRawUTF8(), info->module, sizeof(info->module));
    info->min_value = record.minValue;
    info->max_value = record.maxValue;
    info->default_value = record.defaultValue;
    return true;
}

bool ClapParameters::getValue(clap_id id, double* value) const
{
    const auto* record = find(id);
    if (record == nullptr || value == nullptr)
        return false;

    *value = toPlain(*record, record->parameter->getValue());
    return true;
}

bool ClapParameters::valueToText(clap_id id, double value, char* buffer, uint32_t capacity) const
{
    const auto* record = find(id);
    if (record == nullptr || ! std::isfinite(value))
        return false;

    const auto text = record->parameter->getText(toNormalised(*record, value), 0);
    return copyUtf8(text.toRawUTF8(), buffer, capacity);
}

// The text goes to a normalised value and then through toPlain, so typed values land on the same
// grid as those getValue reports. The output is left untouched on failure.
bool ClapParameters::textToValue(clap_id id, const char* text, double* value) const
{
    const auto* record = find(id);
    if (record == nullptr || text == nullptr || value == nullptr)
        return false;

    const auto input = juce::String::fromUTF8(text).trim();
    // JUCE would read an unknown label as the first choice and any text as 0.
    if (record->choice != nullptr ? ! record->choice->choices.contains(input) : ! looksNumeric(input))
        return false;

    *value = toPlain(*record, record->parameter->getValueForText(input));
    return true;
}

void ClapParameters::applyHostEvents(const clap_input_events_t* events)
{
    if (events == nullptr)
        return;

    const auto count = events->size(events);
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* header = events->get(events, i);
        // The size check comes before the cast below, so a truncated event is not read as a full
        // parameter value.
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != CLAP_EVENT_PARAM_VALUE
            || header->size < sizeof(clap_event_param_value_t))
            continue;

        const auto* event = reinterpret_cast<const clap_event_param_value_t*>(header);
        const auto found = indexById.find(event->param_id);
        // The counter stays above zero until sendQueuedEvents has handled the gesture's end, not
        // merely until the control is released.
        if (found == indexById.end() || ! std::isfinite(event->value) || openGestures[found->second].load() > 0)
            continue;
        const auto* record = &records[found->second];

        const auto normalised = toNormalised(*record, event->value);
        // An unchanged value is dropped here, so held values that the host repeats do not notify
        // the listeners every block.
        if (normalised == record->parameter->getValue())
            continue;

        // The host made this change; our own listener must not echo it back.
        applyingHostChange.store(std::this_thread::get_id());
        // setValue alone tells no listener. The message after it calls them synchronously on this
        // thread, which is why a thread id is enough as a mark: an edit on another thread at the
        // same moment is still queued.
        record->parameter->setValue(normalised);
        record->parameter->sendValueChangedMessageToListeners(normalised);
        applyingHostChange.store({});
    }
}

// Suppresses changes raised on this thread while load runs; one that load passes on to another
// thread would still reach the host.
void ClapParameters::loadHostState(const std::function<void()>& load)
{
    loadingHostState.store(std::this_thread::get_id());
    load();
    loadingHostState.store({});
}

bool ClapParameters::queue(const OutgoingEvent& event)
{
    bool queued = false;
    {
        // AbstractFifo allows a single writer, but callbacks can come from several threads, so the
        // lock serialises them. scope is declared after the lock and destroyed before it, which
        // publishes the slot while the lock is still held.
        const juce::SpinLock::ScopedLockType lock(producerLock);
        const auto scope = fifo.write(1);
        queued = scope.blockSize1 > 0;
        if (queued)
            slots[static_cast<size_t>(scope.startIndex1)] = event;
    }

    // Runs outside the lock and also when the queue was full, as a flush is what makes room again.
    if (std::this_thread::get_id() != audioThread.load() && onChangeQueued)
        onChangeQueued();
    return queued;
}

void ClapParameters::sendQueuedEvents(const clap_output_events_t* out)
{
    const auto scope = fifo.read(fifo.getNumReady());
    scope.forEach([this, out](int index) {
        const auto& event = slots[static_cast<size_t>(index)];
        // Done before the null check, so the gesture closes even when there is no list to write
        // to.
        if (event.type == CLAP_EVENT_PARAM_GESTURE_END)
            --openGestures[event.index];
        if (out == nullptr)
            return;

        if (event.type == CLAP_EVENT_PARAM_VALUE)
        {
            clap_event_param_value_t value {};
            value.header = { sizeof(value), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            value.param_id = event.id;
            value.cookie = event.cookie;
            // The value -1 is CLAP's wildcard: the change applies to the parameter as a whole and
            // not to one note, port, channel or key.
            value.note_id = -1;
            value.port_index = -1;
            value.channel = -1;
            value.key = -1;
            value.value = event.value;
            out->try_push(out, &value.header);
        }
        else
        {
            clap_event_param_gesture_t gesture {};
            gesture.header = { sizeof(gesture), 0, CLAP_CORE_EVENT_SPACE_ID, event.type, 0 };
            gesture.param_id = event.id;
            out->try_push(out, &gesture.header);
        }
    });
}

void ClapParameters::parameterValueChanged(int parameterIndex, float newValue)
{
    if (parameterIndex < 0 || static_cast<size_t>(parameterIndex) >= records.size()
        || applyingHostChange.load() == std::this_thread::get_id()
        || loadingHostState.load() == std::this_thread::get_id())
        return;

    auto& record = records[static_cast<size_t>(parameterIndex)];
    queue(
        { CLAP_EVENT_PARAM_VALUE, record.id, toPlain(record, newValue), &record, static_cast<size_t>(parameterIndex) });
}

// The counter rises before the begin is queued, so host values are held off from the first moment.
// A queued end leaves it raised until sendQueuedEvents takes that end out.
void ClapParameters::parameterGestureChanged(int parameterIndex, bool gestureIsStarting)
{
    if (parameterIndex < 0 || static_cast<size_t>(parameterIndex) >= records.size())
        return;

    const auto index = static_cast<size_t>(parameterIndex);
    if (gestureIsStarting)
        ++openGestures[index];
    const auto queued = queue(
        { static_cast<uint16_t>(gestureIsStarting ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END),
          records[index].id, 0.0, nullptr, index });
    // A begin the host never gets opens nothing; an end it never gets must still close.
    if (! queued)
        --openGestures[index];
}
}
