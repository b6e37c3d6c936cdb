/*
 * Keeps one list of scheduled and one of displayed notifications per engine, and moves entries
 * from the first to the second when their time comes. The first call that needs the state loads it
 * from the JSON file and hooks delivery into the frame step. Sending, cancelling and removing
 * first deliver what is already due, then change a list, record the call and save the file.
 * Channels are held in memory only. Listeners of the received event run last in a delivery, after
 * the lists are saved.
 */
#include "platform/os/NotificationCenter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Limits.h"
#include "platform/sdk/Recorder.h"

namespace Platform::Os {

namespace {

constexpr const char* kBackend = "notifications";
// Far more than the OS keeps for one app; a longer file is not one this program wrote.
constexpr std::size_t kMaxStoreFileBytes = 4 * 1024 * 1024;

struct State {
    bool hooked = false;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    std::vector<ScheduledNotification> displayed;
    Event<const ScheduledNotification&> received;
    // Saved along with the lists, so a restarted app goes on counting instead of handing out early
    // ids again.
    int lastAssignedId = 0;
    bool writeFailureSaid = false;
};

// Once per run: every later write fails the same way, and the log file may be on the same full
// disk, so the line also goes to the standard error stream.
void SayWriteFailure(State& s, const std::string& line) {
    if (s.writeFailureSaid) return;
    s.writeFailureSaid = true;
    Debug::LogError(line);
    std::fprintf(stderr, "[error] %s\n", line.c_str());
}

void Record(std::string kind, std::string name, Sdk::RecordParams params = {}) {
    Sdk::Recorder::Get().Add(kBackend, std::move(kind), std::move(name), std::move(params));
}

std::int64_t Flag(bool value) { return value ? 1 : 0; }

// Joins the values with commas, so 0, 200, 100 becomes "0,200,100"; an empty pattern gives an
// empty text.
std::string PatternText(const std::vector<std::int64_t>& pattern) {
    std::string out;
    for (const auto v : pattern) {
        if (!out.empty()) out += ",";
        out += std::to_string(v);
    }
    return out;
}

State& S();

// What the OS holds outlives the app: "<data folder>/sdk/notifications.json", so a restarted app
// finds its notifications still scheduled or shown, as on a device.
std::filesystem::path StoreFile() {
    const std::string& folder = Engine::Current().device().persistentDataPath;
    // With no data folder the empty path makes Load and Save return at once, and the state lives
    // in memory only.
    if (folder.empty()) return {};
    return std::filesystem::path(folder) / "sdk" / "notifications.json";
}

// The keys here must match those FromJson reads: apart from "number", a key missing there drops
// the whole file.
nlohmann::json ToJson(const std::vector<ScheduledNotification>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& n : list) {
        nlohmann::json j = {{"id", n.id},
                            {"channel", n.channel},
                            {"title", n.notification.title},
                            {"text", n.notification.text},
                            {"data", n.notification.intentData},
                            {"auto_cancel", n.notification.shouldAutoCancel},
                            {"fire_ticks", n.notification.fireTime.Ticks()},
                            {"small_icon", n.notification.smallIcon},
                            {"large_icon", n.notification.largeIcon}};
        // Left out when there is no badge; FromJson takes the absence as none, which keeps a badge
        // of 0 distinct from no badge.
        if (n.notification.number) j["number"] = *n.notification.number;
        out.push_back(std::move(j));
    }
    return out;
}

// A bad value in the file: what is wrong with it, for the one line that drops the file.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole number from `low` to `high`; a fraction, or a number outside, is refused, never cut.
std::int64_t Whole(const nlohmann::json& j, const char* key, std::int64_t low, std::int64_t high) {
    const nlohmann::json& v = j.at(key);
    bool fits = false;
    std::int64_t value = 0;
    // The parser stores a number without a minus sign as unsigned. It is compared as unsigned,
    // since a value above the signed 64-bit range would turn negative if converted first. `low` is
    // not looked at in this branch, which holds because the callers pass 0 or less.
    if (v.is_number_integer() && v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        fits = high >= 0 && u <= static_cast<std::uint64_t>(high);
        if (fits) value = static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        value = v.get<std::int64_t>();
        fits = value >= low && value <= high;
    } else if (!v.is_number()) {
        throw BadValue(std::string("\"") + key + "\" must be a whole number");
    }
    // A fraction such as 2.5 matches none of the branches above, so `fits` is still false and it
    // is refused here with its value in the message.
    if (!fits) {
        throw BadValue(std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high) + ", not " + v.dump());
    }
    return value;
}

// The bounds are those of int, so the cast cannot change the value: 3000000000 is refused, not
// wrapped.
int WholeInt(const nlohmann::json& j, const char* key) {
    return static_cast<int>(Whole(j, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Throws at the first bad entry, so the caller gets the full list or nothing. Missing keys and
// wrong types surface as the JSON library's own exceptions, which Load catches separately.
std::vector<ScheduledNotification> FromJson(const nlohmann::json& list) {
    if (!list.is_array()) throw BadValue("a list of notifications is not an array");
    std::vector<ScheduledNotification> out;
    for (const auto& j : list) {
        ScheduledNotification n;
        n.id = WholeInt(j, "id");
        n.channel = j.at("channel").get<std::string>();
        n.notification.title = j.at("title").get<std::string>();
        n.notification.text = j.at("text").get<std::string>();
        n.notification.intentData = j.at("data").get<std::string>();
        n.notification.shouldAutoCancel = j.at("auto_cancel").get<bool>();
        // Checked against the calendar's range before a DateTime is built from it. The file holds
        // bare ticks, so the local kind is put back by hand.
        const std::int64_t ticks = Whole(j, "fire_ticks", 0, DateTime::MaxValue().Ticks());
        n.notification.fireTime = DateTime(ticks, DateTime::Kind::Local);
        n.notification.smallIcon = j.at("small_icon").get<std::string>();
        n.notification.largeIcon = j.at("large_icon").get<std::string>();
        if (j.contains("number")) n.notification.number = WholeInt(j, "number");
        out.push_back(std::move(n));
    }
    return out;
}

void Load(State& s) {
    const auto file = StoreFile();
    if (file.empty()) return;
    const FileRead read = ReadSmallFile(file.string(), kMaxStoreFileBytes);
    // No file is the normal state of a first run, so nothing is logged.
    if (read.status == FileReadStatus::Missing) return;
    if (!read) {
        Debug::LogError("Notifications: " + read.problem + "; the OS holds no notifications");
        return;
    }
    // Text nested too deeply is not parsed at all. It becomes a discarded value, the same thing
    // parse returns for bad text with exceptions off, so one test below covers both.
    const auto j = JsonNestingWithin(read.bytes) ? nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false)
                                                 : nlohmann::json(nlohmann::json::value_t::discarded);
    std::string why;
    try {
        if (j.is_discarded()) throw BadValue("not JSON");
        s.scheduled = FromJson(j.at("scheduled"));
        s.displayed = FromJson(j.at("displayed"));
        s.lastAssignedId = WholeInt(j, "last_assigned_id");
        return;
    } catch (const BadValue& e) {
        why = e.what();
    } catch (const nlohmann::json::exception&) {
        why = "a member is missing or of the wrong type";
    }
    // The lists are filled one after the other, so `scheduled` may already hold entries when
    // `displayed` turns out bad. Clearing both avoids running on half a file, and the next
    // assigned id is 1 again.
    s.scheduled.clear();
    s.displayed.clear();
    s.lastAssignedId = 0;
    Debug::LogError("Notifications: " + file.string() + " cannot be read (" + why + "); the OS holds no notifications");
}

void Save(State& s) {
    const auto file = StoreFile();
    if (file.empty()) return;
    std::error_code ec;
    // A failure here needs no test of its own: opening the temporary file then fails too, and the
    // rename below sets `ec` afresh.
    std::filesystem::create_directories(file.parent_path(), ec);
    const nlohmann::json j = {
        {"scheduled", ToJson(s.scheduled)}, {"displayed", ToJson(s.displayed)}, {"last_assigned_id", s.lastAssignedId}};
    // Written beside the file and renamed over it, so a kill mid-write leaves the old state whole.
    auto temporary = file;
    temporary += ".tmp";
    {
        // The inner block closes the stream before the rename. The flush pushes the bytes out
        // first, so a full disk shows in the stream's state while the old file is still untouched.
        std::ofstream out(temporary, std::ios::trunc);
        if (out) out << j.dump() << '\n' << std::flush;
        if (!out) {
            SayWriteFailure(s, "Notifications: cannot write " + file.string());
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) SayWriteFailure(s, "Notifications: cannot write " + file.string() + ": " + ec.message());
}

// Displays every scheduled notification whose time has come, in time order. `runningFrame` is
// true in the frame step: what came due during this frame reaches the running app.
void DeliverDue(State& s, bool runningFrame) {
    Engine& engine = Engine::Current();
    const DateTime now = engine.WallNow();
    // Start of the time span this frame covers. With now at 12:00:10.0 and a frame of 0.5 s, an
    // entry due at 12:00:09.8 can reach the app, while one due at 12:00:08.0 is only displayed.
    const DateTime frameStart = now.AddSeconds(-engine.clock().unscaledDeltaTime);
    std::vector<ScheduledNotification> due;
    // Due entries leave the list before anything is raised, so a listener that calls back into
    // this class cannot have them delivered twice.
    std::erase_if(s.scheduled, [&](const ScheduledNotification& n) {
        if (n.notification.fireTime > now) return false;
        due.push_back(n);
        return true;
    });
    // Runs each frame, so the usual case of nothing due must not write the file.
    if (due.empty()) return;
    // Stable, so entries with the same fire time keep the order in which they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.notification.fireTime < b.notification.fireTime;
    });
    std::vector<ScheduledNotification> reachApp;
    for (const auto& n : due) {
        const bool whileRunning = runningFrame && !engine.InBackground() && n.notification.fireTime > frameStart;
        s.displayed.push_back(n);
        Record("delivered", n.channel,
               {{"id", std::int64_t{n.id}},
                {"fire_time", FireTimeText(n.notification.fireTime)},
                {"while_running", Flag(whileRunning)}});
        if (whileRunning) reachApp.push_back(n);
    }
    // Saved before the listeners run, as they may schedule or cancel and save again. The loop
    // walks a local copy, which such changes to the lists do not disturb.
    Save(s);
    for (const auto& n : reachApp) s.received.Invoke(n);
}

// Gives the current engine's state. Loading and the frame hook happen once, on first use; until
// then no notification is delivered.
State& S() {
    State& s = Engine::Current().Static<State>();
    if (!s.hooked) {
        s.hooked = true;
        Load(s);
        Engine::Current().AddStageHook(Stage::EarlyUpdate, [] { DeliverDue(S(), true); });
    }
    return s;
}

// Calls come outside the frame step too (focus changes); what came due before them was shown
// while no frame ran.
State& CatchUp() {
    // Delivering first settles the order of events: an entry due at 09:00 is displayed even if a
    // call at 09:05 cancels its id. Passing false means no listener is called from inside such a
    // call.
    State& s = S();
    DeliverDue(s, false);
    return s;
}

// Replaces a scheduled entry with the same id; a displayed one with that id stays. The new entry
// goes to the end of the list, and one whose time has already passed waits for the next delivery.
void Schedule(State& s, const OsNotification& notification, const std::string& channel, int id) {
    const auto before = s.scheduled.size();
    std::erase_if(s.scheduled, [id](const ScheduledNotification& n) { return n.id == id; });
    const bool replaced = s.scheduled.size() != before;
    s.scheduled.push_back({id, channel, notification});
    Sdk::RecordParams params = {{"id", std::int64_t{id}},
                                {"title", notification.title},
                                {"body", notification.text},
                                {"fire_time", FireTimeText(notification.fireTime)}};
    if (notification.number) params.emplace_back("badge", std::int64_t{*notification.number});
    params.emplace_back("replaced", Flag(replaced));
    Record("schedule", channel, std::move(params));
    Save(s);
}

}  // namespace

// Pads with zeros and drops fractions of a second, so 7:05:03.9 reads "07:05:03".
std::string FireTimeText(const DateTime& time) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", time.Year(), time.Month(), time.Day(), time.Hour(),
                  time.Minute(), time.Second());
    return buf;
}

void NotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel) {
    State& s = S();
    // Registering an id again overwrites all of the channel's settings in place, so ids stay
    // unique in the list.
    const auto it = std::find_if(s.channels.begin(), s.channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != s.channels.end()) *it = channel;
    else s.channels.push_back(channel);
    Record("channel", channel.id,
           {{"name", channel.name},
            {"description", channel.description},
            {"importance", std::int64_t{channel.importance}},
            {"bypass_dnd", Flag(channel.canBypassDnd)},
            {"show_badge", Flag(channel.canShowBadge)},
            {"lights", Flag(channel.enableLights)},
            {"vibration", Flag(channel.enableVibration)},
            {"vibration_pattern", PatternText(channel.vibrationPattern)},
            {"lockscreen_visibility", std::int64_t{channel.lockScreenVisibility}}});
}

std::optional<NotificationChannel> NotificationCenter::GetNotificationChannel(const std::string& id) {
    const State& s = S();
    for (const auto& c : s.channels) {
        if (c.id == id) return c;
    }
    return std::nullopt;
}

int NotificationCenter::SendNotification(const OsNotification& notification, const std::string& channel) {
    State& s = CatchUp();
    // Looks at scheduled entries only, so the id of a displayed notification can be given out
    // again.
    const auto held = [&s](int id) {
        return std::any_of(s.scheduled.begin(), s.scheduled.end(), [id](const auto& n) { return n.id == id; });
    };
    int id = s.lastAssignedId;
    // Steps past ids taken through explicit scheduling: with 7 assigned last and 8 still
    // scheduled, the result is 9. After the largest int it goes on from 1, as adding one would
    // overflow.
    do {
        id = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    } while (held(id));
    // Stored before Schedule, which writes the file and must include the new value.
    s.lastAssignedId = id;
    Schedule(s, notification, channel, id);
    return id;
}

void NotificationCenter::SendNotificationWithExplicitID(const OsNotification& notification, const std::string& channel,
                                                        int id) {
    // The explicit id leaves lastAssignedId alone; SendNotification finds clashes by searching the
    // list.
    Schedule(CatchUp(), notification, channel, id);
}

// An id that is not scheduled changes no entry, but the call is still recorded.
void NotificationCenter::CancelScheduledNotification(int id) {
    State& s = CatchUp();
    std::erase_if(s.scheduled, [id](const ScheduledNotification& n) { return n.id == id; });
    Record("cancel_scheduled", std::to_string(id));
    Save(s);
}

void NotificationCenter::CancelAllScheduledNotifications() {
    State& s = CatchUp();
    // Counted after catching up, so entries that just came due are not included, and before the
    // clear that would make it 0.
    const auto count = static_cast<std::int64_t>(s.scheduled.size());
    s.scheduled.clear();
    Record("cancel_all_scheduled", "all", {{"count", count}});
    Save(s);
}

void NotificationCenter::CancelDisplayedNotification(int id) {
    State& s = CatchUp();
    std::erase_if(s.displayed, [id](const ScheduledNotification& n) { return n.id == id; });
    Record("remove_displayed", std::to_string(id));
    Save(s);
}

void NotificationCenter::CancelAllDisplayedNotifications() {
    State& s = CatchUp();
    // Includes entries that catching up has just displayed; they are removed with the rest.
    const auto count = static_cast<std::int64_t>(s.displayed.size());
    s.displayed.clear();
    Record("remove_all_displayed", "all", {{"count", count}});
    Save(s);
}

std::optional<ScheduledNotification> NotificationCenter::GetLastNotificationIntent() { return std::nullopt; }

// Goes through S(), so subscribing alone is enough to load the file and start delivery in the
// frames that follow.
Event<const ScheduledNotification&>& NotificationCenter::OnNotificationReceived() { return S().received; }

// Does not catch up, so an entry that came due since the last delivery is still listed here. The
// caller gets a copy.
std::vector<ScheduledNotification> NotificationCenter::Scheduled() { return S().scheduled; }

std::vector<ScheduledNotification> NotificationCenter::Displayed() { return S().displayed; }

}  // namespace Platform::Os
