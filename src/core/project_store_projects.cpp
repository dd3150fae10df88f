/*
 * Implements the project operations of the store: creating, importing, renaming, deleting,
 * editing, colouring and ordering projects, plus daily notes. Structural changes commit a new
 * state and then queue a repository write. Edits to an existing project's content or canvas also
 * commit at once, but their storage writes pass through a buffer. Small metadata edits share one
 * helper that changes the project and derives a patch from the result, so the stored fields match
 * memory.
 */
#include <iostream>

#include "core/calendar.h"
#include "core/document_ops.h"
#include "core/project_store.h"
#include "core/store_lists.h"

namespace veltra {

namespace {

constexpr std::string_view kUntitledProject = "Untitled Project";
constexpr std::string_view kEmptyCanvas =
    R"({"nodes":[],"edges":[],"viewport":{"x":0,"y":0,"zoom":1}})";

// Trims before testing, so a name of blanks counts as missing and yields the fallback.
std::string projectNameOr(const std::string& input, std::string_view fallback) {
  std::string name = trimText(input);
  return name.empty() ? std::string(fallback) : name;
}

}  // namespace

// The new project goes to the end of the list, outside any folder, and becomes the active one.
std::string ProjectStore::addProject(const std::string& name, ProjectKind kind) {
  const Millis time = now();
  Project project;
  project.id = newId();
  project.name = projectNameOr(name, kUntitledProject);
  project.kind = kind;
  // A canvas project gets an empty text document beside its canvas. A text project has no canvas,
  // and its document is built from the cleaned project name.
  if (kind == ProjectKind::Canvas) {
    project.content = JsonText::fromJson(emptyDocument());
    project.canvas = JsonText(std::string(kEmptyCanvas));
  } else {
    project.content = JsonText::fromJson(titledDocument(project.name));
  }
  project.createdAt = project.updatedAt = time;

  StoreState next = draft();
  next.projects =
      withAppended(*next.projects, ProjectPtr(std::make_shared<const Project>(project)));
  next.settings.activeProjectId = project.id;
  commit(std::move(next));

  // The record is queued before the setting that points to it, and the list order comes last.
  persistence_.persistInBackground(
      "addProject", [project](Repository& repository) { repository.upsertProject(project); });
  persistSetting("activeProjectId");
  persistProjectOrder("addProject");
  return project.id;
}

// Creates one text project per item, optionally in one new folder. Returns the id of the last
// project, or nullopt when there are no items.
std::optional<std::string> ProjectStore::addProjectsWithContent(
    const std::vector<ProjectContentItem>& items, const std::optional<std::string>& folderName) {
  if (items.empty()) return std::nullopt;
  const Millis time = now();
  std::optional<Folder> folder;
  // An empty folder name means no folder at all, while one that only trims to nothing creates a
  // folder called "Imported".
  if (folderName && !folderName->empty()) {
    folder = Folder{};
    folder->id = newId();
    folder->name = projectNameOr(*folderName, "Imported");
    folder->createdAt = time;
  }
  std::vector<Project> created;
  for (const auto& item : items) {
    Project project;
    project.id = newId();
    project.name = projectNameOr(item.title, kUntitledProject);
    project.kind = ProjectKind::Text;
    if (folder) project.folderId = folder->id;
    project.content = item.content;
    project.createdAt = project.updatedAt = time;
    created.push_back(std::move(project));
  }

  // Folder and projects enter the state in one commit, so no state shows a project whose folder is
  // not there yet.
  StoreState next = draft();
  if (folder) {
    next.folders = withAppended(*next.folders, FolderPtr(std::make_shared<const Folder>(*folder)));
  }
  auto projects = std::make_shared<ProjectList>(*next.projects);
  for (const auto& project : created) projects->push_back(std::make_shared<const Project>(project));
  next.projects = std::move(projects);
  // The last item becomes active. The list cannot be empty here, because empty input returned
  // early.
  next.settings.activeProjectId = created.back().id;
  commit(std::move(next));

  persistence_.persistInBackground("addProjectsWithContent",
                                   [folder, created](Repository& repository) {
                                     // The folder is stored before the projects that refer to it.
                                     if (folder) repository.upsertFolder(*folder);
                                     for (const auto& project : created) {
                                       repository.upsertProject(project);
                                     }
                                   });
  persistSetting("activeProjectId");
  persistProjectOrder("addProjectsWithContent");
  // The new folder has no parent, so it is the order of the parentless group that changed.
  if (folder) persistFolderOrder("addProjectsWithContent", std::nullopt);
  return created.back().id;
}

// A blank name keeps the current one, or gives "Untitled Project" if that is empty too; updatedAt
// advances in either case.
void ProjectStore::renameProject(const std::string& projectId, const std::string& name) {
  const auto index = indexOfProject(*state_->projects, projectId);
  if (!index) return;
  // This refers into the current list, so it is used only before the commit replaces the state.
  const Project& current = *(*state_->projects)[*index];
  Project project = current;
  project.name = projectNameOr(name, current.name.empty() ? kUntitledProject : current.name);
  project.updatedAt = now();

  StoreState next = draft();
  next.projects =
      withReplaced(*next.projects, *index, ProjectPtr(std::make_shared<const Project>(project)));
  commit(std::move(next));

  // The patch carries just the name and the time, so this write does not include the document
  // bodies.
  ProjectMetaPatch patch;
  patch.name = project.name;
  patch.updatedAt = project.updatedAt;
  persistence_.persistInBackground("renameProject", [projectId, patch](Repository& repository) {
    repository.updateProjectMeta(projectId, patch);
  });
}

// Moves the project from the live list to the trash in one commit, marking the copy with the same
// time that storage receives.
void ProjectStore::deleteProject(const std::string& projectId) {
  const auto index = indexOfProject(*state_->projects, projectId);
  if (!index) return;
  const Millis time = now();
  Project trashed = *(*state_->projects)[*index];
  trashed.deletedAt = time;

  StoreState next = draft();
  next.projects = withRemovedAt(*next.projects, *index);
  next.trashedProjects = withAppended(
      *next.trashedProjects, ProjectPtr(std::make_shared<const Project>(std::move(trashed))));
  // Must precede the commit, so that no committed state has a removed project as its active one.
  const bool leftActive = leaveActiveProjectIfRemoved(next, {projectId});
  commit(std::move(next));

  if (leftActive) persistLeftActiveProject();
  persistence_.persistInBackground("softDeleteProject", [projectId, time](Repository& repository) {
    repository.softDeleteProject(projectId, time);
  });
}

// The id is not checked against the project list; nullopt leaves no project active.
void ProjectStore::setActiveProject(const std::optional<std::string>& projectId) {
  changeSetting("activeProjectId",
                [&](WorkspaceSettings& settings) { settings.activeProjectId = projectId; });
}

// The state changes immediately, while the storage write is left to the buffer. Both carry the
// same timestamp.
void ProjectStore::updateProjectContent(const std::string& projectId, JsonText document) {
  const Millis time = now();
  const bool committed = editLiveProject(projectId, [&](Project& project) {
    // Copied here rather than moved, because the buffer takes over the original below.
    project.content = document;
    project.updatedAt = time;
    return true;
  });
  // Buffered only after a successful edit, so an edit that was not committed leaves no pending
  // write.
  if (committed) buffered_.bufferContent(projectId, std::move(document), time);
}

// Follows the same path as the content but is buffered separately, so a canvas edit does not carry
// the text document along.
void ProjectStore::updateProjectCanvas(const std::string& projectId, JsonText canvas) {
  const Millis time = now();
  const bool committed = editLiveProject(projectId, [&](Project& project) {
    project.canvas = canvas;
    project.updatedAt = time;
    return true;
  });
  if (committed) buffered_.bufferCanvas(projectId, std::move(canvas), time);
}

// Applies the change first and then lets patchOf read the changed project, so the patch holds
// final values, including merged ones. The helper leaves updatedAt alone; a caller that wants it
// advanced must do so in its change and patch.
void ProjectStore::changeProjectMeta(
    const std::string& label, const std::string& projectId,
    const std::function<void(Project&)>& change,
    const std::function<void(const Project&, ProjectMetaPatch&)>& patchOf) {
  ProjectMetaPatch patch;
  const bool committed = editLiveProject(projectId, [&](Project& project) {
    change(project);
    patchOf(project, patch);
    return true;
  });
  if (!committed) return;
  persistence_.persistInBackground(label, [projectId, patch](Repository& repository) {
    repository.updateProjectMeta(projectId, patch);
  });
}

void ProjectStore::setProjectTextColor(const std::string& projectId,
                                       const std::optional<std::string>& color) {
  changeProjectMeta(
      "setProjectTextColor", projectId, [&](Project& project) { project.textColor = color; },
      [](const Project& project, ProjectMetaPatch& patch) { patch.textColor = project.textColor; });
}

void ProjectStore::setProjectFillColor(const std::string& projectId,
                                       const std::optional<std::string>& color) {
  changeProjectMeta(
      "setProjectFillColor", projectId, [&](Project& project) { project.fillColor = color; },
      [](const Project& project, ProjectMetaPatch& patch) { patch.fillColor = project.fillColor; });
}

// Merges into the existing colours: a status with a colour is set, one with nullopt or an empty
// string is removed, and one not mentioned stays. With A red and B blue, passing A empty and C
// green leaves B blue and C green.
void ProjectStore::setProjectStatusColors(
    const std::string& projectId, const std::map<TaskStatus, std::optional<std::string>>& colors) {
  changeProjectMeta(
      "setProjectStatusColors", projectId,
      [&](Project& project) {
        StatusColors merged = project.statusColors.value_or(StatusColors{});
        for (const auto& [status, color] : colors) {
          if (color && !color->empty()) {
            merged[status] = *color;
          } else {
            merged.erase(status);
          }
        }
        // An empty map is stored as nullopt, so having no colours of its own has a single form.
        project.statusColors = merged.empty() ? std::nullopt : std::optional<StatusColors>(merged);
      },
      [](const Project& project, ProjectMetaPatch& patch) {
        patch.statusColors = project.statusColors;
      });
}

// The id is derived from the date, so repeated calls for a day find the same note instead of
// adding another. An invalid date creates nothing but still returns the id, so the result does not
// prove that the note exists.
std::string ProjectStore::ensureDailyNote(const std::string& isoDate) {
  const std::string id = "daily-" + isoDate;
  if (state_->findProject(id)) return id;
  if (!parseIsoDate(isoDate)) {
    std::cerr << "[store] ensureDailyNote: invalid date " << isoDate << '\n';
    return id;
  }
  const std::string& language = state_->settings.language;
  Project project;
  project.id = id;
  // Languages other than "ru" get the English title.
  project.name = formatDailyTitle(isoDate, language == "ru" ? "ru" : "en");
  project.kind = ProjectKind::Text;
  project.dateKey = isoDate;
  project.content = JsonText::fromJson(titledDocument(project.name));
  project.createdAt = project.updatedAt = now();

  StoreState next = draft();
  next.projects =
      withAppended(*next.projects, ProjectPtr(std::make_shared<const Project>(project)));
  // A trashed note of that day is overwritten in storage by the fresh one, so
  // it leaves the trash here too.
  if (const auto trashed = indexOfProject(*next.trashedProjects, id)) {
    next.trashedProjects = withRemovedAt(*next.trashedProjects, *trashed);
  }
  commit(std::move(next));

  persistence_.persistInBackground(
      "ensureDailyNote", [project](Repository& repository) { repository.upsertProject(project); });
  persistProjectOrder("ensureDailyNote");
  return id;
}

// The target folder must exist; nullopt takes the project out of its folder. Its position in the
// project list stays the same.
void ProjectStore::moveProjectToFolder(const std::string& projectId,
                                       const std::optional<std::string>& folderId) {
  if (folderId && !state_->findFolder(*folderId)) {
    std::cerr << "[store] moveProjectToFolder: folder not found " << *folderId << '\n';
    return;
  }
  changeProjectMeta(
      "moveProjectToFolder", projectId, [&](Project& project) { project.folderId = folderId; },
      [](const Project& project, ProjectMetaPatch& patch) { patch.folderId = project.folderId; });
}

// Rearranges only the projects whose folderId equals the given one, where nullopt means those
// outside any folder. The order is then persisted without naming a folder.
void ProjectStore::reorderProjectsInFolder(const std::optional<std::string>& folderId,
                                           const std::vector<std::string>& orderedIds) {
  StoreState next = draft();
  next.projects = std::make_shared<const ProjectList>(reorderedGroup(
      *next.projects, [&](const Project& project) { return project.folderId == folderId; },
      orderedIds));
  commit(std::move(next));
  persistProjectOrder("reorderProjectsInFolder");
}

}  // namespace veltra
