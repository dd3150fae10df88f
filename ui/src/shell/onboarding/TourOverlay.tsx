// The tour on screen while one runs: the card with its dots and buttons, the
// dimmed window or the highlight around the step's target, and the keys.
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type CSSProperties, type Ref } from 'react';
import { useWorkspace } from '../../engine/hooks';
import { useT } from '../../i18n';
import { useShownProjectId } from '../navigation/shownProject';
import { cardWidth, kAssumedCard, placeCard, spotlightBox } from './cardPlacement';
import type { TourStore } from './tourStore';
import type { TourStep } from './tours';
import { useTourTarget } from './useTourTarget';
import './TourOverlay.css';

/** Where the user is writing: there every key keeps its own meaning. */
function isEditing(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || target.closest('input, textarea, select') !== null);
}

/**
 * Escape skips, ArrowRight and Enter go on, ArrowLeft goes back; the key does
 * nothing else meanwhile. Keys typed into the editor or a field (the pin step
 * asks for that), and modified keys (Shift+arrows select text), stay the page's.
 */
function useTourKeys(store: TourStore, active: boolean): void {
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.isComposing || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey || isEditing(event.target)) return;
      const actions: Record<string, () => void> = {
        Escape: () => store.dismiss(),
        ArrowRight: () => store.next(),
        Enter: () => store.next(),
        ArrowLeft: () => store.back(),
      };
      const action = actions[event.key];
      if (!action) return;
      // Enter on one of the card's own buttons presses that button.
      if (event.key === 'Enter' && event.target instanceof HTMLButtonElement && event.target.closest('.tour-card')) return;
      event.preventDefault();
      event.stopPropagation();
      action();
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [store, active]);
}

/**
 * An interactive step goes on by itself once the shown project has more tasks
 * than when the step began (the user pinned one). A move to another project
 * counts from that project's tasks; a removed task lowers the mark.
 */
function useNextOnNewTask(store: TourStore, active: boolean): void {
  const projectId = useShownProjectId();
  const count = useWorkspace((state) => state.projects.find((project) => project.id === projectId)?.tasks.length ?? 0);
  const mark = useRef<{ projectId: string | null; count: number } | null>(null);
  useEffect(() => {
    if (!active) return;
    const seen = mark.current;
    if (seen && seen.projectId === projectId && count > seen.count) {
      store.next();
      return;
    }
    if (!seen || seen.projectId !== projectId || count < seen.count) mark.current = { projectId, count };
  }, [store, active, projectId, count]);
}

/** The sample task of the first card: the sentence is highlighted from the left, then checked, every 2.6 s. */
function MagicArt() {
  return (
    <div className="tour-art" aria-hidden="true">
      <span className="tour-art-line">
        {/* A sample of the user's own writing, shown as written in every language. */}
        <span className="tour-art-text">Ship the draft on Friday</span>
        <span className="tour-art-check">✓</span>
      </span>
    </div>
  );
}

interface StepCardProps {
  store: TourStore;
  step: TourStep;
  index: number;
  count: number;
  cardRef: Ref<HTMLDivElement>;
  /** Placed beside a target (absolute), else centred by its parent. */
  beside?: boolean;
  style: CSSProperties;
}

function StepCard({ store, step, index, count, cardRef, beside, style }: StepCardProps) {
  const { t } = useT();
  const last = index === count - 1;
  return (
    <div ref={cardRef} className={`tour-card${beside ? ' beside' : ''}`} role="dialog" aria-modal="false" aria-labelledby="tour-title" aria-describedby="tour-body" data-step={step.id} style={style}>
      {step.art === 'magic' && <MagicArt />}
      <div className="tour-card-body">
        <h2 id="tour-title">{t(`onboarding.steps.${step.id}.title`)}</h2>
        <p id="tour-body">{t(`onboarding.steps.${step.id}.body`)}</p>
        <div className="tour-footer">
          <span className="tour-dots" aria-hidden="true">
            {Array.from({ length: count }, (_, dot) => (
              <span key={dot} className={dot === index ? 'current' : ''} />
            ))}
          </span>
          <span className="tour-actions">
            <button type="button" className="tour-skip" onClick={() => store.dismiss()}>
              {t('onboarding.skip')}
            </button>
            {index > 0 && (
              <button type="button" className="btn" onClick={() => store.back()}>
                {t('onboarding.back')}
              </button>
            )}
            <button type="button" className="btn btn-primary" onClick={() => store.next()}>
              {last ? t('onboarding.done') : t('onboarding.next')}
            </button>
          </span>
        </div>
      </div>
    </div>
  );
}

function StepView({ store, steps, index, stepKey }: { store: TourStore; steps: readonly TourStep[]; index: number; stepKey: string }) {
  const step = steps[index];
  const { box, window } = useTourTarget(step.kind === 'slide' ? undefined : step.target, stepKey);
  useNextOnNewTask(store, step.kind === 'interactive');
  const card = useRef<HTMLDivElement>(null);
  const [cardHeight, setCardHeight] = useState(kAssumedCard.height);
  const centred = box === null;
  // The card's real height places it above a target; it is a new element when it moves between the middle and a target.
  useLayoutEffect(() => {
    const element = card.current;
    if (!element) return;
    const observer = new ResizeObserver(() => setCardHeight(element.offsetHeight));
    observer.observe(element);
    return () => observer.disconnect();
  }, [centred]);

  const width = cardWidth(window);
  const cardProps = { store, step, index, count: steps.length, cardRef: card };
  // Without a target (a slide, or a target not on screen) the card stands in the middle of the dimmed window.
  if (!box) {
    return (
      <div className="tour-dim">
        <StepCard {...cardProps} style={{ width }} />
      </div>
    );
  }
  const spot = spotlightBox(box, window);
  const place = placeCard(box, window, { width, height: cardHeight });
  return (
    <>
      <div
        className="tour-spotlight"
        style={{ left: spot.left, top: spot.top, width: spot.right - spot.left, height: spot.bottom - spot.top }}
      />
      <StepCard {...cardProps} beside style={{ width, left: place.left, top: place.top }} />
    </>
  );
}

/** Drawn by the shell above everything while a tour runs. */
export function TourOverlay({ store }: { store: TourStore }) {
  const { activeTour, stepIndex } = useSyncExternalStore(store.subscribe, store.getState);
  useTourKeys(store, activeTour !== null);
  if (!activeTour) return null;
  const steps = store.steps();
  const stepKey = `${activeTour}:${steps[stepIndex].id}`;
  return (
    <div className="tour-overlay" data-tour-active={activeTour}>
      <StepView key={stepKey} store={store} steps={steps} index={stepIndex} stepKey={stepKey} />
    </div>
  );
}
