// A settings switch: its label and hint on the left, the switch on the right;
// the whole row toggles it.
export function SettingsSwitch({ label, hint, checked, onToggle }: { label: string; hint: string; checked: boolean; onToggle: () => void }) {
  return (
    <label className="settings-switch-row">
      <span className="settings-switch-text">
        <span className="settings-switch-label">{label}</span>
        <span className="settings-hint">{hint}</span>
      </span>
      <input type="checkbox" role="switch" className="settings-switch" checked={checked} onChange={onToggle} />
    </label>
  );
}
