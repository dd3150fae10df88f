// Pictures of documents: the page hands over a picture as a data URL, the
// engine checks it and keeps it in the image store under its content hash.
// The page shows stored pictures from /images/<hash> (see image_response.h).
#include <cstdio>

#include "core/image_data.h"
#include "core/image_references.h"
#include "core/image_store.h"
#include "host/channel_ops.h"

namespace veltra {

void registerImageOps(OpTable& table, const OpContext& context) {
  ImageStore* images = context.images;
  if (!images) return;

  // `dataUrl`: "data:image/<type>;base64,...". Answers once the picture is
  // stored: {hash, src} with src the document's reference to it.
  table.addAsync("image.save", [images](const OpArgs& args, OpReply reply) {
    const std::string dataUrl = args.string("dataUrl");
    if (!decodeImageDataUrl(dataUrl)) {
      return reply(OpOutcome::failure("not a supported picture (PNG, JPEG, GIF, WebP or BMP)"));
    }
    auto hash = std::make_shared<std::string>();
    *hash = images->saveImage(dataUrl, [reply, hash](std::exception_ptr error) {
      if (error) {
        std::fprintf(stderr, "[imageStore] saveImage failed\n");
        return reply(OpOutcome::failure("the picture could not be stored"));
      }
      reply(OpOutcome::success(nlohmann::json{{"hash", *hash}, {"src", imageReference(*hash)}}));
    });
  });
}

}  // namespace veltra
