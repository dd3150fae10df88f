// The settings' onboarding section: replay either tour. The settings close
// first, so the tour points at the page itself.
import { useT } from '../../i18n';
import { useTour } from '../onboarding/TourProvider';
import type { TourId } from '../onboarding/tours';

export function OnboardingSection({ onClose }: { onClose: () => void }) {
  const { t } = useT();
  const tour = useTour();
  const replay = (id: TourId) => {
    onClose();
    tour.start(id);
  };
  return (
    <section className="settings-section" aria-label={t('onboarding.help')}>
      <h3>{t('onboarding.help')}</h3>
      <p className="settings-hint">{t('onboarding.helpHint')}</p>
      <div className="settings-buttons">
        <button type="button" className="btn" onClick={() => replay('basic')}>
          {t('onboarding.basicTour')}
        </button>
        <button type="button" className="btn" onClick={() => replay('advanced')}>
          {t('onboarding.advancedTour')}
        </button>
      </div>
    </section>
  );
}
