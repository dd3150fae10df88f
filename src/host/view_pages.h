#pragma once

#include <memory>

#include "host/op_table.h"
#include "i18n/localization.h"

namespace veltra {

struct OpContext;

// The task views' queries: All Tasks (ops_views.cpp), which also registers
// the dashboard, decomposition and trash queries (ops_view_pages.cpp) and the
// task panel's list (ops_task_panel.cpp), and the colour table tasks are
// drawn in (ops_task_colors.cpp).
void registerViewOps(OpTable& table, const OpContext& context);
void registerViewPageOps(OpTable& table, const OpContext& context, std::shared_ptr<const Localization> dictionaries);
void registerTaskColorOps(OpTable& table, const OpContext& context);
void registerTaskPanelOps(OpTable& table, const OpContext& context, std::shared_ptr<const Localization> dictionaries);

}  // namespace veltra
