// Canvas ops: the stored board as the board reads it, tidy-up, align and
// distribute, the clipboard text, the cards' live data and the exports.
#include <iostream>
#include <memory>

#include "canvas/canvas_arrange.h"
#include "canvas/canvas_cards.h"
#include "canvas/canvas_clipboard.h"
#include "canvas/canvas_format.h"
#include "canvas/canvas_layout.h"
#include "import_export/canvas_picture.h"
#include "core/clock.h"
#include "core/project_store.h"
#include "host/channel_ops.h"
#include "host/file_delivery.h"
#include "host/view_rows.h"
#include "import_export/failure_message.h"

namespace veltra {
namespace {

using nlohmann::json;

// Shared by the argument check and the PDF step, so both report the same text.
constexpr const char* kNotAPng = "the picture is not a PNG image";

// Hands the same reference back, so the check can be used inline. Without it, an item of another
// kind would be reported as a missing field.
const json& objectItem(const json& item, const char* key) {
  if (!item.is_object()) OpArgs::invalid(key, "expected objects");
  return item;
}

// `key` names the argument and `field` the member inside it: a node without an id answers "invalid
// argument nodes: id must be a string".
std::string stringField(const json& item, const char* field, const char* key) {
  const auto it = item.find(field);
  if (it == item.end() || !it->is_string()) OpArgs::invalid(key, std::string(field) + " must be a string");
  return it->get<std::string>();
}

// A number field; `fallback` when absent (nullopt: required).
double numberField(const json& item, const char* field, const char* key, std::optional<double> fallback = {}) {
  const auto it = item.find(field);
  // The fallback covers an absent field only; one that is present as null or as text is still
  // refused.
  if (it == item.end() && fallback) return *fallback;
  if (it == item.end() || !it->is_number()) OpArgs::invalid(key, std::string(field) + " must be a number");
  return it->get<double>();
}

// Every node needs an id and a position, while a missing width or height counts as 0. The order of
// the request is kept.
std::vector<CanvasRect> rectsArg(const OpArgs& args) {
  std::vector<CanvasRect> rects;
  for (const json& item : args.array("nodes")) {
    const json& node = objectItem(item, "nodes");
    rects.push_back({stringField(node, "id", "nodes"), numberField(node, "x", "nodes"), numberField(node, "y", "nodes"),
                     numberField(node, "width", "nodes", 0), numberField(node, "height", "nodes", 0)});
  }
  return rects;
}

// Positions are keyed by id, so if an id occurs twice the later one wins. Starting from an object
// makes an empty list answer {} and not null.
json positionsJson(const std::vector<CanvasPosition>& positions) {
  json result = json::object();
  for (const CanvasPosition& position : positions) result[position.id] = {{"x", position.x}, {"y", position.y}};
  return {{"positions", std::move(result)}};
}

// Does for a list nested inside an argument what OpArgs::strings does for an argument itself.
std::vector<std::string> stringItems(const json& list, const char* key) {
  if (!list.is_array()) OpArgs::invalid(key, "expected an array of strings");
  std::vector<std::string> items;
  for (const json& item : list) {
    if (!item.is_string()) OpArgs::invalid(key, "expected an array of strings");
    items.push_back(item.get<std::string>());
  }
  return items;
}

// taskIds, projectIds and frames must be sent, even if empty. taskProjects may be absent or null
// and then leaves its map empty.
CanvasCardsRequest cardsRequestArg(const OpArgs& args) {
  CanvasCardsRequest request{args.strings("taskIds"), args.strings("projectIds"), {}, {}};
  for (const auto& [frameId, cards] : args.object("frames").items()) {
    if (!cards.is_object()) OpArgs::invalid("frames", "expected {taskIds, projectIds} per frame");
    // A frame may leave out either list, which then counts as empty; a list sent as null is
    // refused, because the default replaces absent keys only.
    request.frames[frameId] = {stringItems(cards.value("taskIds", json::array()), "frames"),
                               stringItems(cards.value("projectIds", json::array()), "frames")};
  }
  if (args.has("taskProjects")) {
    for (const auto& [taskId, projectId] : args.object("taskProjects").items()) {
      if (!projectId.is_string()) OpArgs::invalid("taskProjects", "expected project ids");
      request.taskProjects[taskId] = projectId.get<std::string>();
    }
  }
  return request;
}

// Never returns null: an unknown id throws, so the callers dereference the result without a test.
ProjectPtr projectArg(const ProjectStore& store, const OpArgs& args) {
  const std::string projectId = args.string("projectId");
  ProjectPtr project = store.state().findProject(projectId);
  if (!project) OpArgs::invalid("projectId", "unknown project: " + projectId);
  return project;
}

// The checked PNG of an export; refuses anything else.
std::string pngArg(const OpArgs& args) {
  auto png = captureBytes(args.string("png"));
  if (!png) OpArgs::invalid("png", kNotAPng);
  // The explicit move matters, since returning `*png` by itself would copy the whole picture.
  return std::move(*png);
}

double pageSideArg(const OpArgs& args, const char* key) {
  const json& value = args.value(key);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
  // limits themselves are allowed. The message spells out the upper limit, so it has to change
  // along with kMaxPdfPageSide.
  if (!value.is_number() || !(value.get<double>() >= 1 && value.get<double>() <= kMaxPdfPageSide)) {
    OpArgs::invalid(key, "expected a number from 1 to 14400");
  }
  return value.get<double>();
}

// The PNG as it is.
FileMaker pngFile(const Project& project, std::string png) {
  // The project is read only here, for its name, so the maker does not depend on it later. The
  // file is shared so that copying the maker does not copy the picture, and `done` is called
  // before the maker returns.
  return [file = std::make_shared<ExportedPdf>(ExportedPdf{canvasFileName(project.name, ".png"), std::move(png)})](
             auto done) { done(*file); };
}

// The PDF around the PNG, made off the engine thread (on the storage thread,
// after the writes queued before it).
FileMaker pdfFile(ProjectStore& store, const Project& project, std::string png, double width, double height) {
  // The file starts out holding the PNG and is shared by the work and its completion; the work
  // replaces the bytes with the PDF.
  auto file = std::make_shared<ExportedPdf>(ExportedPdf{canvasFileName(project.name, ".pdf"), std::move(png)});
  return [&store, file, width, height](std::function<void(PdfOutcome)> done) {
    store.readStorage(
        [file, width, height](StorageSession&) {
          auto pdf = canvasPdf(file->bytes, width, height);
          // Thrown on the storage thread and handed to the completion below as `error`, where it
          // becomes the failure message.
          if (!pdf) throw std::runtime_error(kNotAPng);
          // The PNG is gone after this, so a maker can be run only once.
          file->bytes = std::move(*pdf);
        },
        [file, done = std::move(done)](std::exception_ptr error) {
          if (error) {
            const std::string message = failureMessage(error);
            std::cerr << "[canvas] canvas PDF export failed: " << message << '\n';
            // A string passed to `done` is the failure and a file is the result.
            return done(message);
          }
          done(*file);
        });
  };
}

}  // namespace

void registerCanvasOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const Clock& clock = context.clock;
  const EngineFileDialogs* dialogs = context.fileDialogs;
  // Loaded once at registration and captured by the card query, so requests do not load them
  // again.
  auto dictionaries = loadEmbeddedDictionaries();

  table.add("canvas.read", [&store](const OpArgs& args) -> json {
    // The reading's damaged flag travels with the canvas as an ordinary answer and is not turned
    // into an error.
    CanvasReading reading = readStoredCanvas(projectArg(store, args)->canvas);
    return {{"canvas", std::move(reading.canvas)}, {"damaged", reading.damaged}};
  });

  // A large board takes seconds: laid out on the storage thread (the
  // engine's worker, as for the PDF exports) so the engine keeps answering.
  table.addAsync("canvas.tidyUp", [&store](const OpArgs& args, OpReply reply) {
    // The handler returns before the layout runs, and the request's JSON may be gone by then, so
    // the nodes and edges are copied into shared storage.
    auto nodes = std::make_shared<std::vector<TidyNode>>();
    for (const json& item : args.array("nodes")) {
      const json& node = objectItem(item, "nodes");
      nodes->push_back({stringField(node, "id", "nodes"), numberField(node, "width", "nodes", 0),
                        numberField(node, "height", "nodes", 0)});
    }
    auto edges = std::make_shared<std::vector<TidyEdge>>();
    for (const json& item : args.array("edges")) {
      const json& edge = objectItem(item, "edges");
      edges->push_back({stringField(edge, "source", "edges"), stringField(edge, "target", "edges")});
    }
    // The limits are checked before anything is queued, while a throw still reaches OpTable::call
    // and becomes a reply. Exactly 2000 nodes or 4000 edges pass.
    if (nodes->size() > kTidyMaxNodes) OpArgs::invalid("nodes", "at most 2000 nodes");
    if (edges->size() > kTidyMaxEdges) OpArgs::invalid("edges", "at most 4000 edges");
    auto positions = std::make_shared<std::vector<CanvasPosition>>();
    // The work writes `positions` and the completion reads them, which relies on the second
    // callback running after the first has finished.
    store.readStorage([nodes, edges, positions](StorageSession&) { *positions = tidyLayout(*nodes, *edges); },
                      [positions, reply](std::exception_ptr error) {
                        // This runs after the handler has returned, so the failure has to be sent
                        // through `reply`; an exception would no longer reach the table's
                        // handlers.
                        if (error) return reply(OpOutcome::failure("tidy-up failed: " + failureMessage(error)));
                        reply(OpOutcome::success(positionsJson(*positions)));
                      });
  });

  table.add("canvas.align", [](const OpArgs& args) -> json {
    // The mode is settled before the nodes are read, so with both wrong the error is about the
    // mode.
    const auto mode = parseAlignMode(args.string("mode"));
    if (!mode) OpArgs::invalid("mode", "expected left, hCenter, right, top, vCenter or bottom");
    return positionsJson(alignNodes(rectsArg(args), *mode));
  });

  table.add("canvas.distribute", [](const OpArgs& args) -> json {
    const auto axis = parseDistributeAxis(args.string("axis"));
    if (!axis) OpArgs::invalid("axis", "expected horizontal or vertical");
    return positionsJson(distributeNodes(rectsArg(args), *axis));
  });

  table.add("canvas.copy", [](const OpArgs& args) -> json {
    return {{"text", canvasClipboardText(args.array("nodes"), args.array("edges"))}};
  });

  table.add("canvas.paste", [&store](const OpArgs& args) -> json {
    CanvasPaste paste = pasteCanvasClipboard(args.string("text"), store.idGenerator());
    return {{"nodes", std::move(paste.nodes)}, {"edges", std::move(paste.edges)}};
  });

  table.add("query.canvasCards", [&store, &clock, dictionaries](const OpArgs& args) -> json {
    // Called only for its check: an unknown project throws and the result is dropped. The cards
    // themselves are looked up in the whole state, not just in this project.
    projectArg(store, args);
    const CanvasCardsRequest request = cardsRequestArg(args);
    const StoreState& state = store.state();
    // Built anew for each request, so labels follow the current language, zone, colours and time.
    const ViewTexts texts(dictionaries, state.settings.language, store.workspaceZone(), clock.nowMs(),
                          state.settings.colors);
    return canvasCards(state, request, [&texts](const Task& task) { return texts.dueLabel(task); });
  });

  table.addAsync("canvas.exportPng", [&store](const OpArgs& args, OpReply reply) {
    // The temporary project pointer lives until this statement ends, which is enough because
    // pngFile takes only the name from it.
    replyWithFile(pngFile(*projectArg(store, args), pngArg(args)), std::move(reply));
  });

  table.addAsync("canvas.exportPdf", [&store](const OpArgs& args, OpReply reply) {
    const ProjectPtr project = projectArg(store, args);
    std::string png = pngArg(args);
    // The page sides are read while the arguments are evaluated, so a bad one throws before
    // replyWithFile is entered. The table still answers then, since it keeps its own copy of the
    // reply.
    replyWithFile(pdfFile(store, *project, std::move(png), pageSideArg(args, "width"), pageSideArg(args, "height")),
                  std::move(reply));
  });

  table.addAsync("canvas.savePng", [&store, dialogs](const OpArgs& args, OpReply reply) {
    const ProjectPtr project = projectArg(store, args);
    FileDialogRequest request{args.stringOr("title", "PNG"), canvasFileName(project->name, ".png"), "PNG image",
                              {"*.png"}, {"image/png"}};
    // pngArg runs before saveWithDialog is entered, so a bad picture is refused without a dialog
    // opening.
    saveWithDialog(dialogs, std::move(request), pngFile(*project, pngArg(args)), "[canvas]", std::move(reply));
  });

  // The picture is checked before the dialog opens; the PDF is made once a file is chosen.
  table.addAsync("canvas.savePdf", [&store, dialogs](const OpArgs& args, OpReply reply) {
    const ProjectPtr project = projectArg(store, args);
    std::string png = pngArg(args);
    FileDialogRequest request{args.stringOr("title", "PDF"), canvasFileName(project->name, ".pdf"), "PDF document",
                              {"*.pdf"}, {"application/pdf"}};
    // Building the maker checks the page sides as well, but converts nothing yet; the conversion
    // is queued only when the maker is run.
    saveWithDialog(dialogs, std::move(request),
                   pdfFile(store, *project, std::move(png), pageSideArg(args, "width"), pageSideArg(args, "height")),
                   "[canvas]", std::move(reply));
  });
}

}  // namespace veltra
