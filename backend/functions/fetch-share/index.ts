// Entry point on the service's function runtime (Deno). Deployed with JWT
// verification on (the default), so the gateway has checked the token's
// signature; the auth service confirms it names a live session.
import { createShareHandler } from './share.ts';

const serviceUrl = Deno.env.get('SUPABASE_URL') ?? '';
const anonKey = Deno.env.get('SUPABASE_ANON_KEY') ?? '';

async function isSignedIn(request: Request): Promise<boolean> {
  const authorization = request.headers.get('Authorization');
  if (!authorization?.startsWith('Bearer ')) return false;
  const answer = await fetch(`${serviceUrl}/auth/v1/user`, {
    headers: { Authorization: authorization, apikey: anonKey },
  });
  await answer.body?.cancel();
  return answer.ok;
}

Deno.serve(createShareHandler({ fetch, isSignedIn }));
