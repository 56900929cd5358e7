#include "engine/storage/SettingsStore.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

#include <sqlite3.h>

#include <climits>

namespace engine::storage {
namespace {

constexpr int kKindInt = 1;
constexpr int kKindText = 2;

const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS settings ("
                                 "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
const char* const kSelect = "SELECT kind, value FROM settings WHERE key = ?1";
const char* const kUpsert = "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
const char* const kDelete = "DELETE FROM settings WHERE key = ?1";

// A key as it can be shown inside one log line.
std::string shown(const std::string& key) {
    std::string out = "\"";
    for (char c : key)
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out + "\"";
}

// SQLite's integrity report spreads over several lines; the log gets one
// short line of it.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "; ";
        else
            out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    }
    if (out.size() > 160) out = out.substr(0, 160) + "...";
    return out;
}

// Errors that mean the file's content is not a database we can read, as
// opposed to the file being locked, unwritable or on a failing disk.
bool isUnreadableContent(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class OpenResult { Ok, Unreadable, CannotOpen };

} // namespace

struct SettingsStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool inBatch = false;
    // An error inside the batch made SQLite roll the transaction back; the
    // rest of the batch is dropped so the store never holds half of it.
    bool batchBroken = false;
    std::string error; // the last open failure, for the log

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        select = upsert = remove = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // Runs a statement that takes no parameters and whose rows are not needed.
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    OpenResult fail(int rc) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const OpenResult result = isUnreadableContent(rc) ? OpenResult::Unreadable : OpenResult::CannotOpen;
        close();
        return result;
    }

    OpenResult open(const std::string& file, bool inMemory) {
        // This SQLite build reads names starting with "file:" as URIs; a
        // relative path is kept a plain file name by leading it with "./".
        const std::string name = inMemory ? ":memory:" : (file.rfind("file:", 0) == 0 ? "./" + file : file);
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_busy_timeout(db, 2000);

        if (!inMemory) {
            // Rollback journal rather than write-ahead log: with synchronous=FULL
            // every commit is on disk when it returns in either mode, but with
            // the rollback journal the committed data lives in the one store
            // file, never only in a side file waiting for a checkpoint. Copying
            // the file, or moving a broken one aside, then always takes every
            // committed value with it.
            sqlite3_stmt* mode = nullptr;
            rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &mode, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(mode);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
                if (!text || std::string(text) != "delete")
                    log::write("settings: " + file + " keeps journal mode " + (text ? text : "?"));
                rc = SQLITE_OK;
            }
            sqlite3_finalize(mode);
            if (rc != SQLITE_OK) return fail(rc);
            rc = exec("PRAGMA synchronous=FULL");
            if (rc != SQLITE_OK) return fail(rc);

            sqlite3_stmt* check = nullptr;
            rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(check);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                const std::string verdict = text ? text : "";
                sqlite3_finalize(check);
                if (verdict != "ok") {
                    error = "integrity check failed: " + oneLine(verdict);
                    close();
                    return OpenResult::Unreadable;
                }
                rc = SQLITE_OK;
            } else {
                sqlite3_finalize(check);
            }
            if (rc != SQLITE_OK) return fail(rc);
        }

        rc = exec(kCreateTable);
        if (rc != SQLITE_OK) return fail(rc);
        // A table of another shape under our name (columns missing) shows up
        // here; the file is then not a store we can read.
        for (auto [sql, stmt] : {std::pair{kSelect, &select}, {kUpsert, &upsert}, {kDelete, &remove}}) {
            rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) {
                const OpenResult result = fail(rc);
                return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Unreadable : result;
            }
        }
        return OpenResult::Ok;
    }

    bool ready(const std::string& key) const {
        if (db) return true;
        log::write("settings: no store is open; " + shown(key) + " is not available");
        return false;
    }

    // Runs a write statement with its parameters bound, logging failures.
    void runWrite(sqlite3_stmt* stmt, const std::string& key, const char* what) {
        if (inBatch && batchBroken) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            return;
        }
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            log::write(std::string("settings: cannot ") + what + " " + shown(key) + ": " +
                       sqlite3_errmsg(db));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (inBatch && sqlite3_get_autocommit(db)) {
            batchBroken = true;
            log::write("settings: an error ended the batch early; its changes were rolled back and the rest "
                       "of the batch is dropped");
        }
    }

    void bindKey(sqlite3_stmt* stmt, const std::string& key) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
};

SettingsStore::SettingsStore(const std::string& path) : impl_(std::make_unique<Impl>()), path_(path) {
    const bool inMemory = path.empty();
    OpenResult result = impl_->open(path, inMemory);
    if (result == OpenResult::Unreadable) {
        const std::string why = impl_->error;
        const std::string aside = moveAside(path);
        if (aside.empty()) {
            log::write("settings: " + path + " is not a readable settings store (" + why +
                       ") and cannot be moved aside; using a store kept in memory");
            result = impl_->open(path, true);
        } else {
            log::write("settings: " + path + " is not a readable settings store (" + why + "); moved it to " +
                       aside + " and started an empty store");
            result = impl_->open(path, false);
        }
    }
    if (result != OpenResult::Ok && !inMemory) {
        log::write("settings: cannot open " + path + " (" + impl_->error + "); using a store kept in memory");
        result = impl_->open(path, true);
    }
    if (result != OpenResult::Ok)
        log::write("settings: cannot create a store in memory (" + impl_->error + ")");
}

SettingsStore::~SettingsStore() {
    if (impl_->db && impl_->inBatch && !sqlite3_get_autocommit(impl_->db)) {
        impl_->exec("ROLLBACK");
        log::write("settings: the store was closed inside an unfinished batch; its changes were dropped");
    }
}

bool SettingsStore::hasKey(const std::string& key) const {
    if (!impl_->ready(key)) return false;
    sqlite3_stmt* stmt = impl_->select;
    impl_->bindKey(stmt, key);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        log::write("settings: cannot read " + shown(key) + ": " + sqlite3_errmsg(impl_->db));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_ROW;
}

std::optional<int> SettingsStore::getInt(const std::string& key) const {
    if (!impl_->ready(key)) return std::nullopt;
    sqlite3_stmt* stmt = impl_->select;
    impl_->bindKey(stmt, key);
    std::optional<int> value;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(stmt, 0) == kKindInt) {
            const sqlite3_int64 stored = sqlite3_column_int64(stmt, 1);
            // A value changed from outside the game may not be a whole
            // number that fits an int; it then reads as absent.
            if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER && stored >= INT_MIN && stored <= INT_MAX)
                value = static_cast<int>(stored);
            else
                log::write("settings: " + shown(key) + " does not hold a usable int; treated as absent");
        }
    } else if (rc != SQLITE_DONE) {
        log::write("settings: cannot read " + shown(key) + ": " + sqlite3_errmsg(impl_->db));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return value;
}

std::optional<std::string> SettingsStore::getString(const std::string& key) const {
    if (!impl_->ready(key)) return std::nullopt;
    sqlite3_stmt* stmt = impl_->select;
    impl_->bindKey(stmt, key);
    std::optional<std::string> value;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(stmt, 0) == kKindText) {
            if (sqlite3_column_type(stmt, 1) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                const int size = sqlite3_column_bytes(stmt, 1);
                value = std::string(text ? text : "", text ? static_cast<std::size_t>(size) : 0);
            } else {
                log::write("settings: " + shown(key) + " does not hold a usable text; treated as absent");
            }
        }
    } else if (rc != SQLITE_DONE) {
        log::write("settings: cannot read " + shown(key) + ": " + sqlite3_errmsg(impl_->db));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return value;
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    return getInt(key).value_or(fallback);
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) const {
    return getString(key).value_or(fallback);
}

void SettingsStore::setInt(const std::string& key, int value) {
    if (!impl_->ready(key)) return;
    sqlite3_stmt* stmt = impl_->upsert;
    impl_->bindKey(stmt, key);
    sqlite3_bind_int(stmt, 2, kKindInt);
    sqlite3_bind_int(stmt, 3, value);
    impl_->runWrite(stmt, key, "store");
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
    if (!impl_->ready(key)) return;
    sqlite3_stmt* stmt = impl_->upsert;
    impl_->bindKey(stmt, key);
    sqlite3_bind_int(stmt, 2, kKindText);
    sqlite3_bind_text(stmt, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    impl_->runWrite(stmt, key, "store");
}

void SettingsStore::deleteKey(const std::string& key) {
    if (!impl_->ready(key)) return;
    sqlite3_stmt* stmt = impl_->remove;
    impl_->bindKey(stmt, key);
    impl_->runWrite(stmt, key, "delete");
}

void SettingsStore::beginBatch() {
    if (!impl_->db || impl_->inBatch) return;
    // IMMEDIATE takes the write lock now, so the batch cannot fail half-way
    // for want of it. When even that fails the sets commit one by one.
    if (impl_->exec("BEGIN IMMEDIATE") != SQLITE_OK) {
        log::write(std::string("settings: cannot start a batch: ") + sqlite3_errmsg(impl_->db) +
                   "; its values are written one by one");
        return;
    }
    impl_->inBatch = true;
    impl_->batchBroken = false;
}

void SettingsStore::commitBatch() {
    if (!impl_->db || !impl_->inBatch) return;
    impl_->inBatch = false;
    if (impl_->batchBroken) {
        impl_->batchBroken = false;
        return; // already rolled back and logged
    }
    if (impl_->exec("COMMIT") != SQLITE_OK) {
        log::write(std::string("settings: cannot commit a batch: ") + sqlite3_errmsg(impl_->db) +
                   "; its changes were dropped");
        if (!sqlite3_get_autocommit(impl_->db)) impl_->exec("ROLLBACK");
    }
}

namespace {

std::unique_ptr<SettingsStore>& globalStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

} // namespace

SettingsStore& settings() {
    auto& store = globalStore();
    if (!store) store = std::make_unique<SettingsStore>("");
    return *store;
}

void setSettings(std::unique_ptr<SettingsStore> store) {
    globalStore() = std::move(store);
}

} // namespace engine::storage
