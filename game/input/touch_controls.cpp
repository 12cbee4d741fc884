#include "game/input/touch_controls.h"

#include <stdexcept>

const char* const TouchControls::kJson = R"({
    "name": "TouchControls",
    "maps": [
        {
            "name": "New action map",
            "id": "0ad86f5e-8fb2-4cf8-9032-c04c11915302",
            "actions": [
                {
                    "name": "New action",
                    "type": "PassThrough",
                    "id": "6bba00d9-8d0b-46d5-8079-9307cc28b5df",
                    "expectedControlType": "Touch",
                    "processors": "",
                    "interactions": "Press"
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "332ac96a-d66e-4fc3-adc7-5e5f97c31463",
                    "path": "",
                    "interactions": "Press",
                    "processors": "",
                    "groups": "",
                    "action": "New action",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": []
})";

TouchControls::TouchControls() : asset_(engine::InputActionAsset::FromJson(kJson)) {
  m_Newactionmap = asset_->FindActionMap("New action map", true);
  m_Newactionmap_Newaction = m_Newactionmap->FindAction("New action", true);
}

engine::InputActionAsset& TouchControls::asset() const {
  if (!asset_) throw std::logic_error("TouchControls used after Dispose");
  return *asset_;
}

void TouchControls::Dispose() {
  m_Newactionmap_Newaction = nullptr;
  m_Newactionmap = nullptr;
  m_NewactionmapActionsCallbackInterface = nullptr;
  asset_.reset();
}

engine::InputAction& NewactionmapActions::Newaction() const {
  m_Wrapper->asset();
  return *m_Wrapper->m_Newactionmap_Newaction;
}

engine::InputActionMap& NewactionmapActions::Get() const {
  m_Wrapper->asset();
  return *m_Wrapper->m_Newactionmap;
}

void NewactionmapActions::Enable() const { Get().Enable(); }

void NewactionmapActions::Disable() const { Get().Disable(); }

bool NewactionmapActions::enabled() const { return Get().enabled(); }

void NewactionmapActions::SetCallbacks(INewactionmapActions* instance) const {
  engine::InputAction& action = Newaction();
  if (INewactionmapActions* old = m_Wrapper->m_NewactionmapActionsCallbackInterface) {
    action.started.RemoveOwner(old);
    action.performed.RemoveOwner(old);
    action.cancelled.RemoveOwner(old);
  }
  m_Wrapper->m_NewactionmapActionsCallbackInterface = instance;
  if (!instance) return;
  const auto call = [instance](engine::CallbackContext& context) { instance->OnNewaction(context); };
  action.started.Add(call, instance);
  action.performed.Add(call, instance);
  action.cancelled.Add(call, instance);
}
