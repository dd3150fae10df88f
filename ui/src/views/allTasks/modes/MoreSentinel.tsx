// Asks for the next window of rows when the end of the drawn ones scrolls into view.
import { useEffect, useRef } from 'react';

export function MoreSentinel({ onMore }: { onMore: () => void }) {
  const sentinel = useRef<HTMLDivElement | null>(null);
  const more = useRef(onMore);
  more.current = onMore;
  useEffect(() => {
    const element = sentinel.current;
    if (!element) return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) more.current();
    }, { rootMargin: '400px' });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return <div ref={sentinel} className="view-more-sentinel" aria-hidden="true" />;
}
