/*
 * Writes the workspace in a database out as one JSON text, and replaces the workspace from such a
 * text. Export reads inside one transaction, puts document pictures back into their documents and
 * lists canvas pictures separately. Import first builds a complete ImportedWorkspace in memory,
 * where an unacceptable text ends in a BackupError; replaceStoredWorkspace touches the database
 * only after that. Both directions skip the meta keys that isDeviceSecretMetaKey names.
 */
#include "import_export/backup_file.h"

#include <cmath>
#include <ctime>
#include <iostream>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/image_collection.h"
#include "core/image_data.h"
#include "core/image_references.h"
#include "core/image_table.h"
#include "core/sqlite_database.h"
#include "core/storage_rows.h"
#include "core/calendar.h"

namespace veltra {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Left out by readMeta on export; readBackup has no check of its own for it.
constexpr const char* kSkippedMetaKey = "images-migrated";
// Times beyond what a calendar date can hold (the JavaScript date range).
constexpr double kLargestTime = 8.64e15;

// Being noreturn lets readRecord end its catch branch without a value, and lets checks elsewhere
// use the checked value on the next line.
[[noreturn]] void refuse(const std::string& what) { throw BackupError("Invalid backup: " + what); }

// ---- Export ----

std::unordered_map<std::string, std::string> readPictures(SqliteDatabase& db) {
  // Holds the data of all pictures in memory at once, since documents and canvases look them up by
  // hash in no particular order.
  std::unordered_map<std::string, std::string> pictures;
  SqliteStatement select = db.prepare("SELECT hash, data FROM images");
  while (select.step()) pictures.emplace(select.columnText(0), select.columnText(1));
  return pictures;
}

// Meta values are stored as JSON text: a stored 5 travels as the number 5 and is imported as 5
// again. A stored abc, which is not JSON, travels as a string and is imported as "abc" with its
// quotes.
json readMeta(SqliteDatabase& db) {
  json meta = json::object();
  SqliteStatement select = db.prepare("SELECT key, value FROM meta ORDER BY key");
  while (select.step()) {
    std::string key = select.columnText(0);
    if (key == kSkippedMetaKey || isDeviceSecretMetaKey(key)) continue;
    // Without exceptions, text that does not parse gives a discarded value, so one such row does
    // not end the export.
    json value = json::parse(select.columnView(1), nullptr, /*allow_exceptions=*/false);
    // A value that is not JSON travels as the text it is.
    meta[std::move(key)] = value.is_discarded() ? json(select.columnText(1)) : std::move(value);
  }
  return meta;
}

// ---- Import: reading the file ----

json parseBackup(std::string_view text) {
  // Checked before parsing, so an oversized text never gets expanded into a tree.
  if (text.size() > kMaxBackupBytes) {
    refuse(fmt::format("the file is larger than {} MB", kMaxBackupBytes / (1024 * 1024)));
  }
  // The parser calls this while it builds the tree, so nesting beyond the limit stops the parse at
  // that point instead of after the whole text. Returning true keeps the value.
  const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t, json&) {
    if (depth > kMaxBackupDepth) refuse(fmt::format("nested deeper than {} levels", kMaxBackupDepth));
    return true;
  };
  json backup;
  try {
    backup = json::parse(text, limitDepth);
  } catch (const json::exception& error) {
    refuse(fmt::format("not JSON ({})", error.what()));
  }
  if (!backup.is_object()) refuse("the file does not hold a JSON object");
  return backup;
}

// `schemaVersion` when it is a number, else 1; refuses versions this program
// cannot read.
void checkVersion(const json& backup) {
  const auto it = backup.find("schemaVersion");
  if (it == backup.end() || !it->is_number()) return;
  const double version = it->get<double>();
  // The version is judged as a double, so a huge number needs no conversion that could overflow.
  // 2.5 differs from its floor and 0 is below 1, so both are refused.
  if (version != std::floor(version) || version < 1) {
    throw BackupError(fmt::format("Invalid backup: schemaVersion {} is not a valid version.", it->dump()));
  }
  if (version > kBackupSchemaVersion) {
    // Whole numbers below 1e15 fit a long long and print plainly, so 1000.0 would be shown as
    // 1000; larger ones keep their JSON spelling.
    const std::string shown = version < 1e15 ? std::to_string(static_cast<long long>(version)) : it->dump();
    throw BackupError(fmt::format(
        "This backup was made by a newer version of Veltra (schema {}, supported {}). Update the app to import it.",
        shown, kBackupSchemaVersion));
  }
}

// Gives a reference into `backup`, which must outlive it, or to a shared empty array when the
// member is missing or of another type. Readers can loop without a check; checkLists refuses the
// wrong type later.
const json& arrayMember(const json& backup, const char* name) {
  static const json kEmpty = json::array();
  const auto it = backup.find(name);
  return it != backup.end() && it->is_array() ? *it : kEmpty;
}

// Works like arrayMember, but checkLists does not look at "meta" or "images", so a wrong type
// there simply counts as empty.
const json& objectMember(const json& backup, const char* name) {
  static const json kEmpty = json::object();
  const auto it = backup.find(name);
  return it != backup.end() && it->is_object() ? *it : kEmpty;
}

// Checks what every record needs to be stored: an object with a usable id
// that no other record of its kind has, and times a calendar can hold.
// Returns the id.
std::string checkRecord(const json& record, const std::string& where, std::unordered_set<std::string>& ids) {
  if (!record.is_object()) refuse(where + " is not an object");
  const auto id = record.find("id");
  if (id == record.end() || !id->is_string() || id->get_ref<const std::string&>().empty() ||
      id->get_ref<const std::string&>().size() > kMaxBackupIdLength) {
    refuse(where + " has no valid id");
  }
  const std::string& text = id->get_ref<const std::string&>();
  // Each kind of record brings its own `ids` set, so a task may carry the same id as a project;
  // only a repeat within one list is refused.
  if (!ids.insert(text).second) refuse(fmt::format("{} repeats the id \"{}\"", where, text));
  for (const char* key : {"createdAt", "updatedAt", "deletedAt", "dueDate", "completedAt"}) {
    const auto time = record.find(key);
    // Written as a negated <= so that a NaN would be refused as well. The limit itself passes in
    // both directions, and a time that is missing or not a number is left to the record's reader.
    if (time != record.end() && time->is_number() && !(std::fabs(time->get<double>()) <= kLargestTime)) {
      refuse(fmt::format("{} has an impossible {}", where, key));
    }
  }
  return text;
}

// The JSON library's type errors do not say which record they came from; this adds `where`, for
// example "task 3", counted from 1.
template <typename Read>
auto readRecord(const json& record, const std::string& where, const Read& read) {
  try {
    return read(record);
  } catch (const json::exception& error) {
    refuse(fmt::format("{} has a field of the wrong type ({})", where, error.what()));
  }
}

// Holds everything the import will store, read and checked before the first row is deleted.
struct ImportedWorkspace {
  std::vector<Project> projects;
  std::vector<Folder> folders;
  std::vector<std::pair<std::string, Task>> tasks;  // project id, task
  std::vector<ImageRecord> pictures;
  std::vector<std::pair<std::string, std::string>> meta;  // key, JSON text
};

// Keeps the first picture of each hash in order of arrival, since the same picture can occur in
// several documents and among the canvas pictures.
class PictureCollector {
 public:
  void add(ImageRecord record) {
    // insert copies the hash, so the record can still be moved into the list afterwards.
    if (hashes_.insert(record.hash).second) pictures_.push_back(std::move(record));
  }
  // Meant for one call at the end: the hashes stay behind, so a picture taken once would not be
  // collected again.
  std::vector<ImageRecord> take() { return std::move(pictures_); }

 private:
  std::unordered_set<std::string> hashes_;
  std::vector<ImageRecord> pictures_;
};

void readProjects(const json& backup, Millis now, ImportedWorkspace& workspace, PictureCollector& pictures) {
  std::unordered_set<std::string> ids;
  const json& records = arrayMember(backup, "projects");
  for (std::size_t index = 0; index < records.size(); ++index) {
    const std::string where = fmt::format("project {}", index + 1);
    checkRecord(records[index], where, ids);
    // A copy, because the parsed backup is const and the record is changed before it is read.
    json record = records[index];
    record.erase("tasks");  // tasks travel in their own list
    const auto content = record.find("content");
    if (content != record.end() && content->is_object()) {
      // Undoes the inlining of exportJSON: the pictures go to the collector and the document
      // without them becomes the content. This must come before projectFromJson, which reads the
      // record as it then stands.
      ExternalizedDocument externalized = externalizeImages(*content, now);
      *content = std::move(externalized.document);
      for (auto& picture : externalized.images) pictures.add(std::move(picture));
    }
    workspace.projects.push_back(readRecord(record, where, projectFromJson));
  }
}

void readTasks(const json& backup, const std::string& zone, ImportedWorkspace& workspace) {
  std::unordered_set<std::string> ids;
  const json& records = arrayMember(backup, "tasks");
  for (std::size_t index = 0; index < records.size(); ++index) {
    const std::string where = fmt::format("task {}", index + 1);
    checkRecord(records[index], where, ids);
    const auto projectId = records[index].find("projectId");
    // The project id is checked here because it is kept beside the Task and passed to bindTask
    // separately.
    if (projectId == records[index].end() || !projectId->is_string()) refuse(where + " names no project");
    Task task = readRecord(records[index], where, taskFromJson);
    // Date-only due dates mean the end of their day in the workspace's zone.
    if (task.dueDate && !task.hasExactTime()) task.dueDate = normalizeDateOnlyDue(*task.dueDate, zone);
    workspace.tasks.emplace_back(projectId->get<std::string>(), std::move(task));
  }
}

void readFolders(const json& backup, ImportedWorkspace& workspace) {
  std::unordered_set<std::string> ids;
  const json& records = arrayMember(backup, "folders");
  for (std::size_t index = 0; index < records.size(); ++index) {
    const std::string where = fmt::format("folder {}", index + 1);
    checkRecord(records[index], where, ids);
    workspace.folders.push_back(readRecord(records[index], where, folderFromJson));
  }
}

// Pictures of canvases, carried beside the documents: each must be the
// picture its hash names.
void readCanvasPictures(const json& backup, Millis now, PictureCollector& pictures) {
  for (const auto& [hash, data] : objectMember(backup, "images").items()) {
    // The order of the tests matters: get_ref throws on a value that is not a string, so is_string
    // comes before it, and hashing, the costly step, runs last on data already known to be within
    // the size limit.
    const bool matches = isImageHash(hash) && data.is_string() &&
                         data.get_ref<const std::string&>().starts_with("data:") &&
                         data.get_ref<const std::string&>().size() <= kMaxImageDataUrlBytes &&
                         imageHash(data.get_ref<const std::string&>()) == hash;
    // The key comes from the file and can have any length, so the message shows at most 80 bytes
    // of it.
    if (!matches) refuse(fmt::format("the picture \"{}\" does not match its data", hash.substr(0, 80)));
    const auto& text = data.get_ref<const std::string&>();
    pictures.add({hash, text, static_cast<std::int64_t>(text.size()), now});
  }
}

// A backup holds the lists of projects, tasks and folders (empty ones for an
// empty workspace). Any other JSON object, such as a settings file chosen by
// mistake, would otherwise replace the workspace with nothing.
void checkLists(const json& backup) {
  // One of the three lists is enough, even an empty one; those that are missing count as empty.
  bool any = false;
  for (const char* name : {"projects", "tasks", "folders"}) {
    const auto it = backup.find(name);
    if (it == backup.end()) continue;
    if (!it->is_array()) refuse(fmt::format("{} is not a list", name));
    any = true;
  }
  if (!any) refuse("the file holds no projects, tasks or folders; it is not a Veltra backup");
}

ImportedWorkspace readBackup(std::string_view text, const std::string& deviceZone, Millis now) {
  const json backup = parseBackup(text);
  // Comes before the records are read, so a backup from a newer version is answered with the
  // advice to update and not with a complaint about some field.
  checkVersion(backup);
  const json& meta = objectMember(backup, "meta");
  const auto storedZone = meta.find("timezone");
  const bool hasZone = storedZone != meta.end() && storedZone->is_string() &&
                       !storedZone->get_ref<const std::string&>().empty();
  // The backup's own zone wins over the device's, because the meta values are restored with it and
  // its due dates belong to that zone.
  const std::string zone = hasZone ? storedZone->get<std::string>() : deviceZone;
  ImportedWorkspace workspace;
  PictureCollector pictures;
  readProjects(backup, now, workspace, pictures);
  readTasks(backup, zone, workspace);
  readFolders(backup, workspace);
  readCanvasPictures(backup, now, pictures);
  checkLists(backup);
  // Taken only now, when documents and canvases have both added their pictures.
  workspace.pictures = pictures.take();
  for (const auto& [key, value] : meta.items()) {
    if (isDeviceSecretMetaKey(key)) continue;  // the device's own stays
    // Turned back into JSON text, the form that readMeta parses on export.
    workspace.meta.emplace_back(key, value.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  return workspace;
}

// Deletes and inserts share one transaction, so the old workspace is given up only when the new
// one is complete and committed. The outbox is emptied as well, and nothing here refills it.
void replaceStoredWorkspace(SqliteDatabase& db, const ImportedWorkspace& workspace) {
  SqliteTransaction transaction(db);
  db.execute("DELETE FROM projects; DELETE FROM tasks; DELETE FROM folders; DELETE FROM images; "
             "DELETE FROM outbox;");
  // The device's account session is no part of a workspace: it survives a restore.
  db.cached("DELETE FROM meta WHERE key <> ?1").bind(1, kCloudSessionMetaKey).run();
  // Rows go in in the order of the backup's lists, and exportJSON reads by rowid, so the order
  // survives a round trip.
  for (const auto& project : workspace.projects) {
    SqliteStatement& put = db.cached(kPutProjectSql);
    bindProject(put, project);
    put.run();
  }
  for (const auto& folder : workspace.folders) {
    SqliteStatement& put = db.cached(kPutFolderSql);
    bindFolder(put, folder);
    put.run();
  }
  for (const auto& [projectId, task] : workspace.tasks) {
    SqliteStatement& put = db.cached(kPutTaskSql);
    bindTask(put, projectId, task);
    put.run();
  }
  ImageTable images(db);
  for (const auto& picture : workspace.pictures) images.put(picture);
  for (const auto& [key, value] : workspace.meta) {
    db.cached("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)").bind(1, key).bind(2, value).run();
  }
  transaction.commit();
}

}  // namespace

ExportedBackup exportJSON(SqliteDatabase& db, Millis now) {
  ExportedBackup exported;
  exported.exportedAt = now;
  SqliteTransaction transaction(db);  // one consistent read
  const auto pictures = readPictures(db);
  // Hashes of the pictures that really end up in the file. Being a set, it counts a picture once
  // even when documents and canvases share it.
  std::unordered_set<std::string> written;

  json projects = json::array();
  std::unordered_set<std::string> canvasHashes;
  SqliteStatement selectProjects = db.prepare(std::string("SELECT ") + kProjectColumns + " FROM projects ORDER BY rowid");
  while (selectProjects.step()) {
    const Project project = projectFromRow(selectProjects);
    json record = toJson(project, /*withTasks=*/false, /*withBodies=*/true);
    std::unordered_set<std::string> documentHashes;
    collectImageReferences(project.content.str(), documentHashes);
    // Documents that refer to no picture skip the rewrite, and content that is not an object is
    // exported as it is.
    if (record["content"].is_object() && !documentHashes.empty()) {
      record["content"] = inlineImages(record["content"], pictures);
      for (const auto& hash : documentHashes) {
        if (pictures.contains(hash)) written.insert(hash);
      }
    }
    // Gathered over all projects and written once after the loop, so canvases that share a picture
    // do not repeat its data.
    if (project.canvas) collectImageReferences(project.canvas->str(), canvasHashes);
    projects.push_back(std::move(record));
  }
  exported.summary.projects = projects.size();

  json tasks = json::array();
  SqliteStatement selectTasks = db.prepare(std::string("SELECT ") + kTaskColumns + " FROM tasks ORDER BY rowid");
  while (selectTasks.step()) {
    json record = toJson(taskFromRow(selectTasks));
    // Relies on the project id being column 1 of kTaskColumns; readTasks refuses a task without
    // it.
    record["projectId"] = selectTasks.columnText(1);
    tasks.push_back(std::move(record));
  }
  exported.summary.tasks = tasks.size();

  json folders = json::array();
  SqliteStatement selectFolders = db.prepare(std::string("SELECT ") + kFolderColumns + " FROM folders ORDER BY rowid");
  while (selectFolders.step()) folders.push_back(toJson(folderFromRow(selectFolders)));
  exported.summary.folders = folders.size();

  json canvasPictures = json::object();
  for (const auto& hash : canvasHashes) {
    const auto it = pictures.find(hash);
    // A reference whose picture is not in the table is skipped and not counted.
    if (it == pictures.end()) continue;
    canvasPictures[hash] = it->second;
    written.insert(hash);
  }
  exported.summary.pictures = written.size();

  // ordered_json keeps the top-level members in the order they are added here, where plain json
  // would sort them by name.
  ordered_json backup = ordered_json::object();
  backup["projects"] = ordered_json(std::move(projects));
  backup["folders"] = ordered_json(std::move(folders));
  backup["tasks"] = ordered_json(std::move(tasks));
  backup["meta"] = ordered_json(readMeta(db));
  backup["images"] = ordered_json(std::move(canvasPictures));
  backup["exportedAt"] = now;
  backup["schemaVersion"] = kBackupSchemaVersion;
  // Follows readMeta, the last read, so all parts of the backup show the same state. Building the
  // text needs no database.
  transaction.commit();
  // Invalid UTF-8 in stored text is replaced instead of making dump throw, and non-ASCII letters
  // are written unescaped.
  exported.text = backup.dump(2, ' ', false, ordered_json::error_handler_t::replace);
  return exported;
}

// readBackup never receives the database, so a refusal there leaves the stored workspace as it
// was.
BackupSummary importJSON(SqliteDatabase& db, std::string_view text, const std::string& deviceZone, Millis now) {
  const ImportedWorkspace workspace = readBackup(text, deviceZone, now);
  replaceStoredWorkspace(db, workspace);
  return {workspace.projects.size(), workspace.folders.size(), workspace.tasks.size(), workspace.pictures.size()};
}

std::string backupFileName(Millis exportedAt) {
  // Integer division rounds toward zero, so times before 1970 are shifted to round down: -1 ms
  // gives (-1 - 999) / 1000 = -1, while plain division would give 0. A time of 1500 ms gives
  // second 1.
  const std::time_t seconds = static_cast<std::time_t>(exportedAt >= 0 ? exportedAt / 1000 : (exportedAt - 999) / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  // The time is UTC and uses dashes, since Windows allows no colons in file names: 0 gives
  // "1970-01-01T00-00-00".
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &utc);
  return std::string("veltra-backup-") + stamp + ".json";
}

}  // namespace veltra
