/*
 * Asks a feed for the newest version on a background thread, caches the answer as JSON and works
 * out whether to offer it. The constructor loads the cache and install marker, timerCallback
 * decides whether a check is due, and run fetches and parses. The outcome is posted to the message
 * thread, where handleSuccess stores it and calls the callback. Two shared objects, keyed by
 * config folder path, let several instances agree on acknowledged critical versions and on which
 * one sends the first report. requestLock guards the pointer through which the destructor cancels
 * a running request.
 */
#include "core/bindings/update/UpdateCheck.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/OutsideText.h"
#include "core/bindings/filesystem/SafeFileIO.h"
#include "core/bindings/update/WebPageLauncher.h"

#include <climits>
#include <cmath>

namespace core::bindings::update
{
namespace
{
const char* const cacheFileName = "update-check.json";
const char* const markerFileName = "install-marker.json";
const char* const overrideFileName = "update-check-url.txt";

// The global holds just a weak pointer, so the object lives as long as some instance holds it, and
// a later call starts with a new, empty one. The lock covers both look and creation, so two
// callers can't end up with separate objects.
template <typename Shared>
std::shared_ptr<Shared> findOrCreate(juce::SpinLock& lock, std::weak_ptr<Shared>& current)
{
    const juce::SpinLock::ScopedLockType scoped(lock);
    auto live = current.lock();
    if (live == nullptr)
    {
        live = std::make_shared<Shared>();
        current = live;
    }
    return live;
}

// The returned pointer belongs to holder and is valid while holder keeps the value; it is null
// when the JSON is not an object.
juce::DynamicObject* parseJsonObject(const juce::String& text, juce::var& holder)
{
    holder = filesystem::parseJsonText(text, "update-check JSON", UpdateCheck::maxJsonDepth);
    return holder.getDynamicObject();
}

std::optional<UpdateInfo> infoFromObject(const juce::DynamicObject& object)
{
    UpdateInfo parsed;
    parsed.version = object.getProperty("version").toString().trim();
    // The version is the one required field. A missing url or min_version becomes empty, and
    // enabled and critical keep the defaults of UpdateInfo when absent.
    if (parsed.version.isEmpty())
        return std::nullopt;

    parsed.url = object.getProperty("url").toString().trim();
    if (object.hasProperty("enabled"))
        parsed.enabled = static_cast<bool>(object.getProperty("enabled"));
    if (object.hasProperty("critical"))
        parsed.critical = static_cast<bool>(object.getProperty("critical"));
    parsed.minVersion = object.getProperty("min_version").toString().trim();
    return parsed;
}

// Leading integer, optionally signed, saturating instead of overflowing.
int leadingInteger(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;
    // Clamped after each digit, so the next value * 10 + 9 fits easily in 64 bits and the final
    // cast fits an int. "12abc" gives 12, "-3" gives -3 and "x" gives 0.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin<juce::int64>(value * 10 + (*p - '0'), INT_MAX);

    return static_cast<int>(negative ? -value : value);
}

juce::int64 readMilliseconds(const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return static_cast<juce::int64>(value);
    // Converting a double outside the 64-bit range is undefined, hence the finite and size tests
    // before the cast. What can't be read becomes 0, which timerCallback takes as no earlier
    // check.
    if (value.isDouble() && std::isfinite(static_cast<double>(value)) && std::abs(static_cast<double>(value)) < 9.0e18)
        return static_cast<juce::int64>(static_cast<double>(value));
    return 0;
}

const char* wrapperTypeName(juce::int32 wrapperType)
{
    static const char* const names[] = { "vst", "vst3", "au", "auv3", "aax", "standalone", "unity", "lv2" };
    // Types count from 1, so 3 gives "au". Outside 1 to 8 the result is null and buildRequestUrl
    // leaves the parameter out.
    if (wrapperType < 1 || wrapperType > 8)
        return nullptr;
    return names[wrapperType - 1];
}

bool isRedirect(int status)
{
    // Other 3xx codes, such as 304, are not followed and end in fetch as a status outside 200 to
    // 299.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where a redirect may lead: only to https, given absolutely or relative to an https address.
juce::String redirectTarget(const juce::String& from, const juce::String& location)
{
    auto target = location.trim();
    // A target starting with "//" names a host of its own, so it is not joined to the old one and
    // then fails the https test below.
    if (target.startsWith("/") && ! target.startsWith("//") && from.startsWithIgnoreCase("https://"))
    {
        const auto hostEnd = from.indexOfChar(8, '/');
        target = (hostEnd < 0 ? from : from.substring(0, hostEnd)) + target;
    }

    if (! target.startsWithIgnoreCase("https://") || ! WebPageLauncher::isAcceptableAddress(target))
        return {};
    return target;
}

bool writeJson(const juce::File& file, juce::DynamicObject::Ptr object)
{
    // The folder is made first because writeTextAtomically needs an existing one.
    if (! file.getParentDirectory().createDirectory())
        return false;
    return filesystem::writeTextAtomically(file, juce::JSON::toString(juce::var(object.get()), false));
}

juce::SpinLock acknowledgementsLock;
std::weak_ptr<CriticalAcknowledgements> liveAcknowledgements;
juce::SpinLock installGuardLock;
std::weak_ptr<InstallFlagGuard> liveInstallGuard;
}

std::shared_ptr<CriticalAcknowledgements> CriticalAcknowledgements::getShared()
{
    return findOrCreate(acknowledgementsLock, liveAcknowledgements);
}

// An empty string means that no critical version was acknowledged for this folder.
juce::String CriticalAcknowledgements::getVersion(const juce::String& configFolderPath) const
{
    const auto found = versions.find(configFolderPath);
    return found == versions.end() ? juce::String() : found->second;
}

void CriticalAcknowledgements::setVersion(const juce::String& configFolderPath, const juce::String& version)
{
    versions[configFolderPath] = version;
}

std::shared_ptr<InstallFlagGuard> InstallFlagGuard::getShared()
{
    return findOrCreate(installGuardLock, liveInstallGuard);
}

bool InstallFlagGuard::tryClaim(const juce::String& configFolderPath)
{
    // insert reports false for a path that is already in the set, so one holder at a time gets the
    // claim for a folder.
    return claimed.insert(configFolderPath).second;
}

void InstallFlagGuard::release(const juce::String& configFolderPath) { claimed.erase(configFolderPath); }

// Reads both files on the calling thread, and writes a marker when none can be read. No check is
// started here.
UpdateCheck::UpdateCheck(UpdateCheckConfig configToUse)
    : juce::Thread("UpdateCheck"),
      config(std::move(configToUse)),
      criticalAcknowledgements(CriticalAcknowledgements::getShared()),
      installFlagGuard(InstallFlagGuard::getShared())
{
    readCache();
    readInstallMarker();
    criticalAcknowledgements->addChangeListener(this);
}

UpdateCheck::~UpdateCheck()
{
    // The listener and timer go first, so that neither starts new work while the thread is being
    // stopped.
    criticalAcknowledgements->removeChangeListener(this);
    stopTimer();

    signalThreadShouldExit();
    {
        // The exit signal is set before this lock is taken, and fetch tests it under the same lock
        // before it publishes its stream. So fetch either sees the signal and gives up, or has
        // published a stream that can be cancelled here.
        const std::lock_guard<std::mutex> lock(requestLock);
        if (activeRequest != nullptr)
            activeRequest->cancel();
    }
    stopThread(5000);

    // Only now: the request thread reads the claim flag.
    releaseFirstReportClaim();
    // Answers still waiting on the message thread hold a weak reference; once it is cleared they
    // find null and do nothing.
    masterReference.clear();
}

UpdateCheckConfig UpdateCheck::makeBuiltInConfig(juce::int32 wrapperType, const juce::String& currentVersion,
                                                 const juce::File& configFolder)
{
    return { ZELTVESK_UPDATE_ENDPOINT, currentVersion, wrapperType, configFolder };
}

void UpdateCheck::setOnResult(ResultCallback callback) { onResult = std::move(callback); }

UpdateCheckResult UpdateCheck::getResult() const
{
    UpdateCheckResult result;
    if (! info.has_value())
        return result;

    result.version = normaliseVersion(info->version);
    result.url = info->url;
    result.critical = info->critical;
    // A given min_version limits the offer to versions below it. Running 1.0 with 1.2 on offer, a
    // min_version of 1.1 makes the update available and one of 1.0 does not. Version, url and
    // critical are filled in either way, so callers must test available.
    result.available = info->enabled && info->url.isNotEmpty()
        && compareVersions(info->version, config.currentVersion) > 0
        && (info->minVersion.isEmpty() || compareVersions(config.currentVersion, info->minVersion) < 0);
    return result;
}

bool UpdateCheck::saveCache(const UpdateInfo& infoToSave, juce::int64 lastCheckMsToSave)
{
    juce::DynamicObject::Ptr object(new juce::DynamicObject());
    object->setProperty("last_check_ms", lastCheckMsToSave);
    object->setProperty("version", infoToSave.version);
    object->setProperty("url", infoToSave.url);
    object->setProperty("enabled", infoToSave.enabled);
    object->setProperty("critical", infoToSave.critical);
    object->setProperty("min_version", infoToSave.minVersion);
    // Taken from the member, not from a parameter, so acknowledgedVersion must be up to date
    // before the call.
    object->setProperty("acknowledged_version", acknowledgedVersion);
    return writeJson(getCacheFile(), object);
}

bool UpdateCheck::writeInstallMarker(bool sent)
{
    juce::DynamicObject::Ptr object(new juce::DynamicObject());
    object->setProperty("install_flag_sent", sent);
    return writeJson(getMarkerFile(), object);
}

void UpdateCheck::acknowledgeNotice()
{
    const auto shown = getResult();
    // The page opens whenever there is a url, even if the update does not count as available; the
    // acknowledgement below is kept for available ones.
    if (shown.url.isNotEmpty())
        WebPageLauncher::open(shown.url);

    const auto current = getResult();
    if (! current.available)
        return;

    // Set before saveCache, which writes this member to disk.
    acknowledgedVersion = current.version;
    if (info.has_value())
        saveCache(*info, lastCheckMs);

    if (current.critical)
    {
        criticalAcknowledgements->setVersion(config.configFolder.getFullPathName(), current.version);
        // Tells the listening instances, this one included, so that each hands its callback a
        // fresh result.
        criticalAcknowledgements->sendChangeMessage();
    }
}

bool UpdateCheck::countsAsNews() const
{
    const auto result = getResult();
    if (! result.available)
        return false;

    // Critical acknowledgements are looked up in the shared object and not in the cache file, so
    // the notice counts as news again once that object is gone, as after a restart.
    if (result.critical)
        return criticalAcknowledgements->getVersion(config.configFolder.getFullPathName()) != result.version;

    // With 1.2 acknowledged, 1.2 is no longer news but 1.3 is.
    return acknowledgedVersion.isEmpty() || compareVersions(result.version, acknowledgedVersion) > 0;
}

void UpdateCheck::parseVersion(const juce::String& text, int& major, int& minor)
{
    // The first two parts count: "2.5.7" gives 2 and 5, and "3" gives 3 and 0.
    const auto parts = juce::StringArray::fromTokens(text.trim(), ".", {});
    major = parts.size() > 0 ? leadingInteger(parts[0]) : 0;
    minor = parts.size() > 1 ? leadingInteger(parts[1]) : 0;
}

int UpdateCheck::compareVersions(const juce::String& a, const juce::String& b)
{
    int majorA = 0, minorA = 0, majorB = 0, minorB = 0;
    parseVersion(a, majorA, minorA);
    parseVersion(b, majorB, minorB);

    if (majorA != majorB)
        return majorA < majorB ? -1 : 1;
    if (minorA != minorB)
        return minorA < minorB ? -1 : 1;
    return 0;
}

// "1.2.3" becomes "1.2", and text without leading digits becomes "0.0".
juce::String UpdateCheck::normaliseVersion(const juce::String& text)
{
    int major = 0, minor = 0;
    parseVersion(text, major, minor);
    return juce::String(major) + "." + juce::String(minor);
}

std::optional<UpdateInfo> UpdateCheck::parseUpdateInfo(const juce::String& jsonText)
{
    // Must outlive object, which points into it; infoFromObject copies the values out.
    juce::var parsed;
    if (auto* object = parseJsonObject(jsonText, parsed))
        return infoFromObject(*object);
    return std::nullopt;
}

juce::URL UpdateCheck::buildRequestUrl(const juce::String& feedUrl, const UpdateCheckConfig& config,
                                       bool sendFirstReport)
{
    auto url =
        juce::URL(feedUrl).withParameter("v", normaliseVersion(config.currentVersion)).withParameter("os", "linux");

    // The CLAP flag goes before the wrapper type, whose table of names has no entry for that
    // format.
    if (config.reportsClapFormat)
        url = url.withParameter("p", "clap");
    else if (const auto* name = wrapperTypeName(config.wrapperType))
        url = url.withParameter("p", name);

    if (sendFirstReport)
        url = url.withParameter("f", "1");
    return url;
}

bool UpdateCheck::isAcceptableFeedUrl(const juce::String& address)
{
    if (! WebPageLauncher::isAcceptableAddress(address))
        return false;
    if (address.startsWithIgnoreCase("https://"))
        return true;

    const auto authority = address.substring(7)
                               .upToFirstOccurrenceOf("/", false, false)
                               .upToFirstOccurrenceOf("?", false, false)
                               .upToFirstOccurrenceOf("#", false, false);
    if (authority == "127.0.0.1")
        return true;
    const auto port = authority.fromFirstOccurrenceOf("127.0.0.1:", false, false);
    // Asking for digits alone also refuses a user-and-password form, where an "@" and another host
    // would follow the colon.
    return authority.startsWith("127.0.0.1:") && port.isNotEmpty() && port.length() <= 5
        && port.containsOnly("0123456789");
}

void UpdateCheck::timerCallback()
{
    // The timer is used as a single shot, so a tick leads to at most one check.
    stopTimer();
    // Without a built-in endpoint only an accepted override file (a local server in tests) makes
    // a check.
    if (isThreadRunning() || readFeedUrl().isEmpty())
        return;

    // The waiting time applies only while no update is on offer; a cached offer is checked again
    // at once, so it can be withdrawn. A clock set back, with now below lastCheckMs, does not hold
    // up the check.
    if (! getResult().available && lastCheckMs > 0)
    {
        const auto now = juce::Time::currentTimeMillis();
        if (now >= lastCheckMs && now - lastCheckMs < recheckIntervalMs)
            return;
    }

    // Another check of this process (or the other deliverable) may have sent the report since
    // this one read the marker.
    if (firstReportPending && ! holdsFirstReportClaim && readMarker().value_or(false))
        firstReportPending = false;

    // Settled before startThread, because run reads the flag on the other thread. When another
    // instance holds the claim, the check still runs, just without the report.
    if (firstReportPending && ! holdsFirstReportClaim)
        holdsFirstReportClaim = installFlagGuard->tryClaim(config.configFolder.getFullPathName());

    startThread(juce::Thread::Priority::low);
}

void UpdateCheck::run()
{
    // Copied once, so that the request and the failure branch below go by the same value.
    const bool sendsFirstReport = holdsFirstReportClaim;
    const auto feed = readFeedUrl();
    std::optional<UpdateInfo> answer;

    if (feed.isNotEmpty())
        if (const auto body = fetch(buildRequestUrl(feed, config, sendsFirstReport)))
            if (! threadShouldExit())
                answer = parseUpdateInfo(*body);

    // An address the launcher would refuse is a hostile answer, not a page to offer.
    if (answer.has_value() && answer->url.isNotEmpty() && ! WebPageLauncher::isAcceptableAddress(answer->url))
        answer.reset();

    if (answer.has_value())
    {
        const auto checkedAt = juce::Time::currentTimeMillis();
        // The answer is copied into the message, since this thread's own copy ends with run. The
        // weak target turns the message into a no-op if the check is gone by then.
        juce::MessageManager::callAsync([target = anchor, newInfo = *answer, checkedAt] {
            if (auto* check = target.get())
                check->handleSuccess(newInfo, checkedAt);
        });
    }
    else if (sendsFirstReport)
    {
        // A failure is passed on only when there is a claim to give back; otherwise the cached
        // answer simply stays in use.
        juce::MessageManager::callAsync([target = anchor] {
            if (auto* check = target.get())
                check->handleFailure();
        });
    }
}

// A redirect takes another turn of the loop with a new stream. A refused connection, status, size
// or encoding ends in nullopt.
std::optional<juce::String> UpdateCheck::fetch(juce::URL url)
{
    for (int redirects = 0;; ++redirects)
    {
        juce::WebInputStream stream(url, false);
        stream.withExtraHeaders("Accept: application/json")
            .withConnectionTimeout(connectionTimeoutMs)
            .withNumRedirectsToFollow(0);

        // Declared after stream, so it is destroyed before it: activeRequest is cleared under the
        // lock while the stream still exists, on each return and on continue. Otherwise the
        // destructor could cancel a dead stream.
        struct ActiveRequestScope
        {
            UpdateCheck& owner;
            ~ActiveRequestScope()
            {
                const std::lock_guard<std::mutex> lock(owner.requestLock);
                owner.activeRequest = nullptr;
            }
        } scope { *this };

        {
            const std::lock_guard<std::mutex> lock(requestLock);
            // Tested under the lock, so that a shutdown can't fall between this test and the
            // publishing of the stream.
            if (threadShouldExit())
                return std::nullopt;
            activeRequest = &stream;
        }

        if (! stream.connect(nullptr) || threadShouldExit())
            return std::nullopt;

        const auto status = stream.getStatusCode();
        if (isRedirect(status))
        {
            // With a limit of 2, two redirects are followed and a third ends the request.
            if (redirects >= maxRedirects)
                return std::nullopt;

            const auto target = redirectTarget(url.toString(true), stream.getResponseHeaders()["Location"]);
            if (target.isEmpty())
                return std::nullopt;
            url = juce::URL(target);
            continue;
        }

        if (status < 200 || status > 299)
            return std::nullopt;

        juce::MemoryOutputStream body;
        char buffer[8192];
        for (;;)
        {
            const auto got = stream.read(buffer, (int) sizeof(buffer));
            if (got <= 0)
                break;
            body.write(buffer, (size_t) got);
            // Measured after each block, so memory use stays within one buffer of the limit,
            // whatever length the server announces.
            if (body.getDataSize() > (size_t) maxAnswerBytes || threadShouldExit())
                return std::nullopt;
        }

        // A read of zero or less can mean the end or an error; an answer cut off by an error must
        // not be parsed.
        if (stream.isError())
            return std::nullopt;
        juce::String text;
        if (! filesystem::decodeOutsideText(static_cast<const char*>(body.getData()), body.getDataSize(),
                                            "update answer", text))
            return std::nullopt;
        return text;
    }
}

// The first non-blank line of the override file decides. If it is not acceptable, later lines are
// not tried and the built-in address is used, provided it passes the same test. An empty result
// means that no check is made.
juce::String UpdateCheck::readFeedUrl() const
{
    const auto overrideFile = config.configFolder.getChildFile(overrideFileName);
    juce::String text;
    if (overrideFile.existsAsFile() && filesystem::readTextFile(overrideFile, text, maxOverrideBytes))
    {
        juce::StringArray lines;
        lines.addLines(text);
        for (const auto& line : lines)
        {
            const auto candidate = line.trim();
            if (candidate.isEmpty())
                continue;
            if (isAcceptableFeedUrl(candidate))
                return candidate;
            break;
        }
    }

    return isAcceptableFeedUrl(config.feedUrl) ? config.feedUrl : juce::String();
}

void UpdateCheck::handleSuccess(const UpdateInfo& newInfo, juce::int64 checkedAtMs)
{
    info = newInfo;
    lastCheckMs = checkedAtMs;
    // The answer is already in memory, so a failed save does not stop the callback from getting
    // it.
    saveCache(*info, lastCheckMs);

    if (holdsFirstReportClaim)
    {
        // The marker is written before the claim is released, so that another instance can find
        // the report recorded once the claim is free.
        writeInstallMarker(true);
        firstReportPending = false;
        releaseFirstReportClaim();
    }

    if (onResult)
        onResult(getResult());
}

// firstReportPending stays true, so a later check can claim and send the report again.
void UpdateCheck::handleFailure() { releaseFirstReportClaim(); }

void UpdateCheck::releaseFirstReportClaim()
{
    // Without this test an instance could free a claim that another one holds for the same folder.
    if (! holdsFirstReportClaim)
        return;
    installFlagGuard->release(config.configFolder.getFullPathName());
    holdsFirstReportClaim = false;
}

// Arrives after an instance acknowledged a critical version. The result itself may be unchanged,
// but countsAsNews can now answer differently.
void UpdateCheck::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (onResult)
        onResult(getResult());
}

void UpdateCheck::readCache()
{
    const auto file = getCacheFile();
    juce::String text;
    if (! file.existsAsFile() || ! filesystem::readTextFile(file, text, maxAnswerBytes))
        return;

    juce::var parsed;
    auto* object = parseJsonObject(text, parsed);
    if (object == nullptr)
        return;

    info = infoFromObject(*object);
    // Without a version the cache counts as absent, and its time and acknowledgement are not read
    // either.
    if (! info.has_value())
        return;

    lastCheckMs = readMilliseconds(object->getProperty("last_check_ms"));
    acknowledgedVersion = object->getProperty("acknowledged_version").toString().trim();
}

// A missing or unreadable marker is taken as a new installation: the report is owed, and a marker
// saying "not sent" is written at once.
void UpdateCheck::readInstallMarker()
{
    if (const auto sent = readMarker())
    {
        firstReportPending = ! *sent;
        return;
    }
    firstReportPending = true;
    writeInstallMarker(false);
}

// Has three answers: nothing when the marker can't be read, true when the report was sent, false
// when it is still owed.
std::optional<bool> UpdateCheck::readMarker() const
{
    const auto file = getMarkerFile();
    juce::String text;
    juce::var parsed;
    if (! file.existsAsFile() || ! filesystem::readTextFile(file, text, maxAnswerBytes))
        return std::nullopt;
    const auto* object = parseJsonObject(text, parsed);
    if (object == nullptr)
        return std::nullopt;
    // A missing property reads as false, so the report then counts as not sent.
    return static_cast<bool>(object->getProperty("install_flag_sent"));
}

juce::File UpdateCheck::getCacheFile() const { return config.configFolder.getChildFile(cacheFileName); }

juce::File UpdateCheck::getMarkerFile() const { return config.configFolder.getChildFile(markerFileName); }
}
