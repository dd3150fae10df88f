// Keeps a view that fails to draw from taking the whole window down. These
// texts stay in English on purpose.
import { Component, type ErrorInfo, type ReactNode } from 'react';

interface Props {
  resetKeys: readonly unknown[];
  children: ReactNode;
}

interface State {
  error: Error | null;
  keys: readonly unknown[];
}

export class ViewErrorBoundary extends Component<Props, State> {
  state: State = { error: null, keys: this.props.resetKeys };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    const changed = props.resetKeys.length !== state.keys.length || props.resetKeys.some((key, i) => !Object.is(key, state.keys[i]));
    return changed ? { error: null, keys: props.resetKeys } : null;
  }

  componentDidCatch(error: Error, info: ErrorInfo): void {
    console.error('[ErrorBoundary]', error, info.componentStack);
  }

  render(): ReactNode {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="center-screen" role="alert">
        <h1>Something went wrong here</h1>
        <p>This view hit an unexpected error and stopped rendering. Your data is safe — try again, or switch to another project or view from the sidebar.</p>
        <code style={{ fontFamily: 'var(--mono)', fontSize: 12, maxWidth: 520, wordBreak: 'break-word' }}>{error.message}</code>
        <button type="button" className="btn" onClick={() => this.setState({ error: null })}>
          Try again
        </button>
      </div>
    );
  }
}
