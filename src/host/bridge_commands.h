#pragma once

#include "host/command_line.h"

namespace veltra {

// `veltra tool NAME [ARGS-JSON] [--data-dir D]`: runs one assistant tool and
// prints its result envelope; exits 1 when the tool failed.
void registerToolCommand(CLI::App& app, CommandAction& action);

// `veltra settings get NAME` and `veltra settings set NAME VALUE-JSON`
// [--data-dir D]: reads or writes one workspace setting.
void registerSettingsCommand(CLI::App& app, CommandAction& action);

// `veltra backup export FILE` and `veltra backup import FILE [--yes]`
// [--data-dir D]: the whole workspace to or from a backup file.
void registerBackupCommand(CLI::App& app, CommandAction& action);

// `veltra export pdf PROJECT-ID FILE` and `veltra export markdown PROJECT-ID
// FILE` [--data-dir D]: one text project to a file.
void registerExportCommand(CLI::App& app, CommandAction& action);

// `veltra import chats FILE-OR-LINK [--into-root]` [--data-dir D]: every
// chat of an export, shared page or share link as a project.
void registerImportCommand(CLI::App& app, CommandAction& action);

// `veltra mcp`: the Model Context Protocol over stdio in front of the
// assistant bridge ($VELTRA_MCP_PORT, default 8765; $VELTRA_MCP_TOKEN).
void registerMcpCommand(CLI::App& app, CommandAction& action);

// `veltra account sign-up|sign-in EMAIL`, `veltra account sign-out|status`
// [--data-dir D]: the cloud account of the workspace's device.
void registerAccountCommand(CLI::App& app, CommandAction& action);

// `veltra sync now` [--data-dir D]: one push and pull of the signed-in
// account; exits non-zero with the reason when it fails.
void registerSyncCommand(CLI::App& app, CommandAction& action);

}  // namespace veltra
