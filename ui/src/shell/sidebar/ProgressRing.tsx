import { progressColor } from './treeModel';

/** A 16 px ring showing done of total; nothing for no tasks. */
export function ProgressRing({ done, total }: { done: number; total: number }) {
  if (total <= 0) return null;
  const ratio = done / total;
  const radius = 7;
  const circumference = 2 * Math.PI * radius;
  const tooltip = `${done} / ${total} · ${Math.round(ratio * 100)}%`;
  return (
    <svg className="progress-ring" width={16} height={16} viewBox="0 0 16 16" role="img" aria-label={tooltip}>
      <title>{tooltip}</title>
      <circle cx={8} cy={8} r={radius} fill="none" stroke="var(--border-strong)" strokeWidth={2} />
      <circle
        cx={8}
        cy={8}
        r={radius}
        fill="none"
        stroke={progressColor(ratio)}
        strokeWidth={2}
        strokeLinecap={ratio >= 1 ? 'butt' : 'round'}
        strokeDasharray={`${circumference * ratio} ${circumference}`}
        transform="rotate(-90 8 8)"
      />
    </svg>
  );
}

export function taskProgress(tasks: readonly { status: string }[]): { done: number; total: number } {
  let done = 0;
  for (const task of tasks) if (task.status === 'done') done += 1;
  return { done, total: tasks.length };
}
