/*
 * Describes the template holder and makes the latest awakened the instance.
 */
#include "frame/template_manager.h"

namespace gulch {

GULCH_DEFINE(TemplateManager) { t.Field("moneyUi", &TemplateManager::moneyUi); }

void TemplateManager::Awake() { instance_ = this; }

}  // namespace gulch
