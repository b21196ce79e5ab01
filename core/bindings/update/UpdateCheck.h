#pragma once

#include "core/bindings/update/UpdateCheckResult.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace core::bindings::update
{
struct UpdateCheckConfig
{
    juce::String feedUrl;
    juce::String currentVersion;
    juce::int32 wrapperType = 0; // juce::AudioProcessor::WrapperType
    juce::File configFolder;
    bool reportsClapFormat = false; // "p" = "clap" instead of the wrapper type's name
};

// What the endpoint serves and the cache holds.
struct UpdateInfo
{
    juce::String version;
    juce::String url;
    bool enabled = true;
    bool critical = false;
    juce::String minVersion;
};

// Per Config folder, the version of the critical update the user acknowledged in this process.
// One per process, shared by every update check; message thread only after getShared.
class CriticalAcknowledgements : public juce::ChangeBroadcaster
{
public:
    static std::shared_ptr<CriticalAcknowledgements> getShared();

    // Empty when nothing was acknowledged for the folder.
    juce::String getVersion(const juce::String& configFolderPath) const;
    void setVersion(const juce::String& configFolderPath, const juce::String& version);

private:
    std::map<juce::String, juce::String> versions;
};

// The Config folders whose first report a check of this process is sending right now.
// One per process, shared by every update check; message thread only after getShared.
class InstallFlagGuard
{
public:
    static std::shared_ptr<InstallFlagGuard> getShared();

    // False when another check holds the claim already.
    bool tryClaim(const juce::String& configFolderPath);
    void release(const juce::String& configFolderPath);

private:
    std::set<juce::String> claimed;
};

// Asks the update endpoint for a newer version on a thread of its own; everything but the
// request runs on the message thread. The editor arms the one-shot timer with 4000 ms.
class UpdateCheck : public juce::Thread, public juce::Timer, public juce::ChangeListener
{
public:
    using ResultCallback = std::function<void(const UpdateCheckResult&)>;

    static constexpr juce::int64 recheckIntervalMs = 604800000; // 7 days
    static constexpr int connectionTimeoutMs = 10000;
    static constexpr int maxRedirects = 5;
    static constexpr int maxAnswerBytes = 64 * 1024;
    static constexpr int maxOverrideBytes = 4 * 1024;
    static constexpr int maxJsonDepth = 16;

    explicit UpdateCheck(UpdateCheckConfig configToUse);
    ~UpdateCheck() override;

    // The processor's configuration: the built-in endpoint, the given running version, wrapper
    // type and Config folder.
    static UpdateCheckConfig makeBuiltInConfig(juce::int32 wrapperType, const juce::String& currentVersion,
                                               const juce::File& configFolder);

    void setOnResult(ResultCallback callback);
    UpdateCheckResult getResult() const;

    bool saveCache(const UpdateInfo& infoToSave, juce::int64 lastCheckMsToSave);
    bool writeInstallMarker(bool sent);

    // The user activated the update notice: opens its page and records the acknowledgement.
    void acknowledgeNotice();

    // Whether an available update still deserves the settings button's badge.
    bool countsAsNews() const;

    static void parseVersion(const juce::String& text, int& major, int& minor);
    static int compareVersions(const juce::String& a, const juce::String& b);
    static juce::String normaliseVersion(const juce::String& text);
    static std::optional<UpdateInfo> parseUpdateInfo(const juce::String& jsonText);
    static juce::URL buildRequestUrl(const juce::String& feedUrl, const UpdateCheckConfig& config,
                                     bool sendFirstReport);

    // An address the check may ask: https, or http to 127.0.0.1 (local test servers).
    static bool isAcceptableFeedUrl(const juce::String& address);

    const UpdateCheckConfig config;
    std::optional<UpdateInfo> info;
    juce::int64 lastCheckMs = 0;
    juce::String acknowledgedVersion;
    const std::shared_ptr<CriticalAcknowledgements> criticalAcknowledgements;

private:
    void run() override;
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void readCache();
    void readInstallMarker();
    std::optional<bool> readMarker() const; // absent when missing or malformed
    juce::String readFeedUrl() const;
    std::optional<juce::String> fetch(juce::URL url);
    void handleSuccess(const UpdateInfo& newInfo, juce::int64 checkedAtMs);
    void handleFailure();
    void releaseFirstReportClaim();

    juce::File getCacheFile() const;
    juce::File getMarkerFile() const;

    ResultCallback onResult;
    bool firstReportPending = false;
    bool holdsFirstReportClaim = false;
    const std::shared_ptr<InstallFlagGuard> installFlagGuard;

    // The running request, so that the destructor can cancel it instead of waiting it out.
    std::mutex requestLock;
    juce::WebInputStream* activeRequest = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE(UpdateCheck)
    const juce::WeakReference<UpdateCheck> anchor { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UpdateCheck)
};
}
